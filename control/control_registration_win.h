// The control's registration for the current user, under
// HKCU\Software\Classes: its class id with the DLL's path, its type library and
// its interfaces (marshalled by the type library). Nothing machine-wide.
#pragma once

#include <windows.h>

#include <string>

namespace moviectl {

HRESULT RegisterForUser(const std::wstring& dllPath);
// Removes what RegisterForUser wrote. A class registration that names another
// file belongs to another copy of the control and is left alone.
HRESULT UnregisterForUser(const std::wstring& dllPath);

} // namespace moviectl
