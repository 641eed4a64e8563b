#include "shell/resources_win.h"

#include "base/ansi_text.h"
#include "shell/identity.h"
#include "shell/mav_exception.h"
#include "shell/sm_container.h"

namespace {

// The resource's bytes inside the loaded module; they live as long as the module.
ByteView FindResourceBytes(const char* name, const char* type, HMODULE module)
{
    HRSRC info = FindResourceA(module, name, type);
    if (!info)
        throw CMavBaseException();
    DWORD size = SizeofResource(module, info);
    if (size == 0)
        throw CMavBaseException();
    HGLOBAL handle = LoadResource(module, info);
    if (!handle)
        throw CMavBaseException();
    const void* data = LockResource(handle);
    if (!data)
        throw CMavBaseException();
    return {static_cast<const std::uint8_t*>(data), size};
}

} // namespace

Bytes LoadRawResource(const char* name, const char* type, HMODULE module)
{
    ByteView bytes = FindResourceBytes(name, type, module);
    return Bytes(bytes.begin(), bytes.end());
}

std::optional<Bytes> LoadPackedResource(const char* name, const char* type, bool reportErrors, HMODULE module)
{
    return UnpackContainer(FindResourceBytes(name, type, module), reportErrors);
}

bool CheckIdentity(std::string& identityText, HMODULE module)
{
    // Any failure to read the resource fails the check: an unreadable identity
    // is no identity.
    try {
        std::optional<std::u16string> text = ValidateIdentity(FindResourceBytes("ID", "VEXPAK", module));
        if (!text)
            return false;
        identityText = WideToAnsi(*text);
        return true;
    } catch (const CException&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}
