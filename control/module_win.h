// The movie control's DLL: its instance, and the count of objects and locks
// that keeps it loaded (DllCanUnloadNow).
#pragma once

#include <windows.h>

#include <string>

namespace moviectl {

HINSTANCE ModuleInstance();
// The DLL's own path (for its type library and its registration).
std::wstring ModulePath();

void LockModule();
void UnlockModule();
bool ModuleInUse();

// Held by every object the DLL hands out.
class ModuleReference {
public:
    ModuleReference() { LockModule(); }
    ModuleReference(const ModuleReference&) = delete;
    ModuleReference& operator=(const ModuleReference&) = delete;
    ~ModuleReference() { UnlockModule(); }
};

} // namespace moviectl
