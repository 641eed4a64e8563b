/*
 * Registers the movie control for the current user and removes it again, always below
 * HKEY_CURRENT_USER\Software\Classes through SetText, GetText and DeleteTree. RegisterForUser
 * writes the class key, the type library key and one Interface key per interface. The class key
 * holds the DLL path and apartment threading. The type library key is filed under this build's
 * pointer width. UnregisterForUser deletes those four key trees, but only when the class key does
 * not name a different DLL.
 */
#include "control/control_registration_win.h"

#include "control/moviectl_h.h"
#include "framework/handle_win.h"

#include <cwctype>

namespace moviectl {

namespace {

const wchar_t kClasses[] = L"Software\\Classes\\";
const wchar_t kDescription[] = L"Zelph movie control";
// The type library marshaller, for dual and automation interfaces.
const wchar_t kTypeLibMarshaller[] = L"{00020424-0000-0000-C000-000000000046}";

// StringFromGUID2 returns 0 when the buffer is too small; a braced GUID with its terminator needs
// 39 characters, so 40 is enough, and a failure yields an empty string.
std::wstring GuidText(REFGUID guid)
{
    wchar_t text[40];
    return StringFromGUID2(guid, text, 40) ? text : L"";
}

// Writes the default value (name null) or a named string value of a key below
// Software\Classes, making the key.
LSTATUS SetText(const std::wstring& key, const wchar_t* name, const std::wstring& value)
{
    RegKey k;
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, (kClasses + key).c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                     nullptr, k.Put(), nullptr);
    if (status != ERROR_SUCCESS)
        return status;
    // The size is in bytes and includes the terminator: "1.0" is written as 4 wide characters, 8
    // bytes.
    return RegSetValueExW(k.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// Reads the default string value of a key; an absent key, a value of another type, or one longer
// than the buffer all give an empty string.
std::wstring GetText(const std::wstring& key)
{
    wchar_t value[MAX_PATH * 2];
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, (kClasses + key).c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return L"";
    return value;
}

LSTATUS DeleteTree(const std::wstring& key)
{
    // RegDeleteTreeW removes the key's subkeys and values, and RegDeleteKeyW then removes the key
    // itself; a key that is already gone counts as success.
    LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, (kClasses + key).c_str());
    if (status == ERROR_SUCCESS)
        status = RegDeleteKeyW(HKEY_CURRENT_USER, (kClasses + key).c_str());
    return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

// Ignores case and treats '/' as '\', so "C:/X/a.dll" matches "c:\x\A.DLL"; nothing else is
// normalised, so paths of different lengths never match.
bool SamePath(std::wstring_view a, std::wstring_view b)
{
    auto fold = [](wchar_t c) { return c == L'/' ? L'\\' : static_cast<wchar_t>(std::towlower(c)); };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

const wchar_t* PlatformKey()
{
    return sizeof(void*) == 8 ? L"win64" : L"win32";
}

} // namespace

HRESULT RegisterForUser(const std::wstring& dllPath)
{
    const std::wstring clsid = L"CLSID\\" + GuidText(CLSID_MovieControl);
    const std::wstring libid = GuidText(LIBID_MovieControlLib);
    const std::wstring typeLib = L"TypeLib\\" + libid + L"\\1.0";
    struct Value {
        std::wstring key;
        const wchar_t* name;
        std::wstring value;
    } values[] = {
        {clsid, nullptr, kDescription},
        {clsid + L"\\InprocServer32", nullptr, dllPath},
        {clsid + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {clsid + L"\\Control", nullptr, L""},
        {clsid + L"\\TypeLib", nullptr, libid},
        {clsid + L"\\Version", nullptr, L"1.0"},
        {typeLib, nullptr, kDescription},
        {typeLib + L"\\0\\" + PlatformKey(), nullptr, dllPath},
        {typeLib + L"\\FLAGS", nullptr, L"0"},
    };
    // Writing stops at the first failure, and keys already written stay in place.
    for (const Value& v : values)
        if (LSTATUS status = SetText(v.key, v.name, v.value); status != ERROR_SUCCESS)
            return HRESULT_FROM_WIN32(status);
    for (const auto& [iid, name] : {std::pair{IID_IMovieControl, L"IMovieControl"},
                                    std::pair{DIID_DMovieControlEvents, L"DMovieControlEvents"}}) {
        const std::wstring key = L"Interface\\" + GuidText(iid);
        for (const Value& v : {Value{key, nullptr, name}, Value{key + L"\\ProxyStubClsid32", nullptr, kTypeLibMarshaller},
                               Value{key + L"\\TypeLib", nullptr, libid}, Value{key + L"\\TypeLib", L"Version", L"1.0"}})
            if (LSTATUS status = SetText(v.key, v.name, v.value); status != ERROR_SUCCESS)
                return HRESULT_FROM_WIN32(status);
    }
    return S_OK;
}

HRESULT UnregisterForUser(const std::wstring& dllPath)
{
    const std::wstring clsid = L"CLSID\\" + GuidText(CLSID_MovieControl);
    std::wstring registered = GetText(clsid + L"\\InprocServer32");
    // An empty result, meaning no class registration could be read, does not stop the removal.
    if (!registered.empty() && !SamePath(registered, dllPath))
        return S_FALSE;
    const std::wstring keys[] = {clsid, L"TypeLib\\" + GuidText(LIBID_MovieControlLib),
                                 L"Interface\\" + GuidText(IID_IMovieControl),
                                 L"Interface\\" + GuidText(DIID_DMovieControlEvents)};
    LSTATUS status = ERROR_SUCCESS;
    // Every tree is attempted even after a failure; the last failing status is reported, or S_OK
    // when all succeeded or were already absent.
    for (const std::wstring& key : keys)
        if (LSTATUS s = DeleteTree(key); s != ERROR_SUCCESS)
            status = s;
    return HRESULT_FROM_WIN32(status);
}

} // namespace moviectl
