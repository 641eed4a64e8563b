// Objects of an in-process control straight from its file, without the
// registry: the file is loaded, its DllGetClassObject gives the class factory.
//
// The module must stay loaded while any object made from it lives, so the
// caller keeps the ControlFile beside the objects and ends them in this order:
// release every object, then unload the file (destroy or Unload()). Unload asks
// the module's DllCanUnloadNow first and keeps a module that says an object of
// it still lives: a leaked module is harmless, code unloaded under a live
// object is not.
#pragma once

#include "framework/com_win.h"
#include "framework/handle_win.h"

#include <string>

class ControlFile {
public:
    ControlFile() = default;
    ControlFile(ControlFile&&) noexcept = default;
    ControlFile& operator=(ControlFile&& other) noexcept;
    ~ControlFile();

    // Loads the file (a full path is best: a bare name is searched for as
    // LoadLibrary does). False with the reason in *error (may be null) when it
    // cannot be loaded or exports no DllGetClassObject; a file loaded before
    // is unloaded first.
    bool Load(const std::wstring& file, HRESULT* error);
    bool Loaded() const { return static_cast<bool>(module_); }
    HMODULE Module() const { return module_.Get(); }

    // The class factory of a class the file serves.
    HRESULT GetClassObject(REFCLSID clsid, ComPtr<IClassFactory>* factory) const;
    // A new object of the class, through its factory.
    HRESULT CreateInstance(REFCLSID clsid, ComPtr<IUnknown>* object) const;

    // The module's DllCanUnloadNow: true when it says no object of it lives.
    // A module without the export cannot tell, and is taken at its word that
    // the caller released everything (true).
    bool CanUnloadNow() const;
    // Frees the module when it can unload now; true when it is gone (or none
    // was loaded), false when it stays loaded for a live object.
    bool Unload();

private:
    // Unload, or else let go of a module that must stay loaded.
    void UnloadOrLeave();

    Library module_;
    using GetClassObjectFunction = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    GetClassObjectFunction getClassObject_ = nullptr;
};
