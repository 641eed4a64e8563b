// A class registered for the current user during a test
// (HKCU\Software\Classes\CLSID\{...}), removed at the end. Test programs run
// side by side and the registration is one per user: the object holds a lock
// named after the class for its life.
//
// Wine 8's COM reads only the machine's classes (HKLM\Software\Classes), never
// the user's: CoCreateInstance of a class registered per user fails there
// with REGDB_E_CLASSNOTREG. Under Wine, MirrorForWine() therefore copies the
// user's keys of the class to the machine's classes for the test's duration;
// on Windows it does nothing.
#pragma once

#include "framework/handle_win.h"

#include <objbase.h>
#include <windows.h>

#include <string>

namespace zelph::test {

inline bool RunningUnderWine()
{
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Tests that register a class, or create it through its registration, hold
// this lock for that class: test programs run side by side and the
// registration is one per user. A thread may take it again while it holds it.
class ClassLock {
public:
    explicit ClassLock(REFCLSID clsid)
        : lock_(CreateMutexW(nullptr, FALSE, (L"Zelph test class registration " + GuidText(clsid)).c_str()))
    {
        if (lock_)
            WaitForSingleObject(lock_.Get(), 60000);
    }
    ClassLock(const ClassLock&) = delete;
    ClassLock& operator=(const ClassLock&) = delete;
    ~ClassLock()
    {
        if (lock_)
            ReleaseMutex(lock_.Get());
    }

    static std::wstring GuidText(REFGUID guid)
    {
        wchar_t text[40];
        StringFromGUID2(guid, text, 40);
        return text;
    }

private:
    KernelHandle lock_;
};

class PerUserClass {
public:
    explicit PerUserClass(REFCLSID clsid) : lock_(clsid), key_(L"Software\\Classes\\CLSID\\" + GuidText(clsid)) {}
    PerUserClass(const PerUserClass&) = delete;
    PerUserClass& operator=(const PerUserClass&) = delete;
    ~PerUserClass()
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str());
        if (mirrored_)
            RegDeleteTreeW(HKEY_LOCAL_MACHINE, key_.c_str());
    }

    // Writes the in-process server's file (apartment threaded) and mirrors it.
    bool RegisterServer(const std::wstring& file)
    {
        RegKey server;
        return RegCreateKeyExW(HKEY_CURRENT_USER, (key_ + L"\\InprocServer32").c_str(), 0, nullptr, 0, KEY_WRITE,
                               nullptr, server.Put(), nullptr) == ERROR_SUCCESS &&
               SetText(server.Get(), nullptr, file) && SetText(server.Get(), L"ThreadingModel", L"Apartment") &&
               MirrorForWine();
    }
    // True when the class is registered for the user (and, under Wine, mirrored).
    bool MirrorForWine()
    {
        RegKey user;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, KEY_READ, user.Put()) != ERROR_SUCCESS)
            return false;
        if (!RunningUnderWine())
            return true;
        RegKey machine;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, machine.Put(),
                            nullptr) != ERROR_SUCCESS)
            return false;
        mirrored_ = true;
        return RegCopyTreeW(user.Get(), nullptr, machine.Get()) == ERROR_SUCCESS;
    }
    // Whether the user's key of the class exists.
    bool Registered() const
    {
        RegKey user;
        return RegOpenKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, KEY_READ, user.Put()) == ERROR_SUCCESS;
    }

    static std::wstring GuidText(REFGUID guid) { return ClassLock::GuidText(guid); }

private:
    static bool SetText(HKEY key, const wchar_t* name, const std::wstring& text)
    {
        return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }

    ClassLock lock_;  // taken first, given back last
    std::wstring key_;
    bool mirrored_ = false;
};

} // namespace zelph::test
