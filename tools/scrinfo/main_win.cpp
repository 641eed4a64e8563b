// scrinfo: shows what a packaged screensaver carries, read through the same
// functions the runtime uses. Without a file it inspects its own executable.
#include "framework/app_win.h"
#include "shell/attachment_archive.h"
#include "shell/mav_exception.h"
#include "shell/resources_win.h"
#include "shell/sm_container.h"
#include "tools/scrinfo/package_listing.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Deleter for a library opened with LoadLibraryExA, so the inspected file is released on every
// return from main once it has been loaded.
struct ModuleFree {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using ModulePtr = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFree>;

// Deleter for FilePtr; Extract releases the pointer and closes the file by hand so that it can
// read fclose's result.
struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileClose>;

const char kUsage[] =
    "usage: scrinfo [FILE]\n"
    "       scrinfo --extract TYPE/NAME OUT [FILE]\n"
    "Lists the identity and the resources of the packaged screensaver FILE (default: this\n"
    "executable), the settings and the movie list field by field, and the attachments.\n"
    "SM containers are unpacked and their CRC-32 compared; --extract writes\n"
    "one resource to OUT, unpacked when it is a container.\n"
    "Exit status: 0 success, 1 invalid identity or unreadable resource, 2 usage error.\n";

struct ResourceName {
    std::string type, name;
};

// Resource ids as text: "#n" for numeric ids.
std::string IdText(const char* id)
{
    // IS_INTRESOURCE tells a numeric id from a string pointer. For example, id 101 gives "#101",
    // and a string id is copied as text.
    return IS_INTRESOURCE(id) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(id)) : std::string(id);
}

// Callback for EnumResourceTypesA: param carries the vector that collects the type texts, and
// returning TRUE keeps the enumeration going.
BOOL CALLBACK AddType(HMODULE, LPSTR type, LONG_PTR param)
{
    reinterpret_cast<std::vector<std::string>*>(param)->push_back(IdText(type));
    return TRUE;
}

// Bundles the output list and the type being walked so that AddName can reach both through its
// single LONG_PTR parameter.
struct NameList {
    std::vector<ResourceName>* all;
    const std::string* type;
};

// Pairs each enumerated name with the type text from NameList; the callback's own type argument is
// not used.
BOOL CALLBACK AddName(HMODULE, LPCSTR, LPSTR name, LONG_PTR param)
{
    auto* list = reinterpret_cast<NameList*>(param);
    list->all->push_back({*list->type, IdText(name)});
    return TRUE;
}

// Collects every type first, then enumerates each type's names, so the result follows the module's
// enumeration order. The enumeration calls' return values are not checked, so a module without
// resources gives an empty list.
std::vector<ResourceName> ListResources(HMODULE module)
{
    std::vector<std::string> types;
    EnumResourceTypesA(module, AddType, reinterpret_cast<LONG_PTR>(&types));
    std::vector<ResourceName> all;
    for (const std::string& type : types) {
        NameList list{&all, &type};
        EnumResourceNamesA(module, type.c_str(), AddName, reinterpret_cast<LONG_PTR>(&list));
    }
    return all;
}

// Prints one line per resource, plus the settings or movie-list lines for VEXPAK/ST and VEXPAK/ML.
// A load failure or a damaged container is reported on that resource's line, and the listing of
// the others goes on.
void Describe(HMODULE module, const ResourceName& r)
{
    std::printf("%s/%s: ", r.type.c_str(), r.name.c_str());
    Bytes raw;
    try {
        raw = LoadRawResource(r.name.c_str(), r.type.c_str(), module);
    } catch (const CMavBaseException& e) {
        std::printf("unreadable: %s\n", e.Text().c_str());
        return;
    }
    // Anything without the container magic is shown by size only and never unpacked.
    if (!HasContainerMagic(raw)) {
        std::printf("raw, %zu bytes\n", raw.size());
        return;
    }
    try {
        Bytes data = UnpackContainerOrThrow(raw);
        // The CRC is compared with the header's; a missing header prints "wrong" even though
        // unpacking succeeded.
        std::optional<ContainerHeader> header = ReadContainerHeader(raw);
        bool crcOk = header && header->crc == ContainerCrc(data);
        std::printf("container, %zu bytes, %zu unpacked, CRC-32 %s\n", raw.size(), data.size(),
                    crcOk ? "ok" : "wrong");
        // The settings and the movie list in the words of saver.ini.
        if (r.type == "VEXPAK" && r.name == "ST")
            std::fputs(ListSettings(data).c_str(), stdout);
        else if (r.type == "VEXPAK" && r.name == "ML")
            std::fputs(ListMovieList(data).c_str(), stdout);
    } catch (const CMavBaseException& e) {
        std::printf("container, %zu bytes, damaged: %s\n", raw.size(), e.Text().c_str());
    }
}

// The attachment archive at the end of the file, entry by entry.
void DescribeAttachments(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    // ListAttachments is given the whole file's size along with the stream; a failure to open the
    // file or to get its size is reported as unreadable.
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!in || ec) {
        std::printf("attachments: unreadable\n");
        return;
    }
    try {
        auto entries = ListAttachments(in, size);
        // An empty result means no archive was found, which is distinct from a damaged archive; a
        // damaged archive throws and is reported below.
        if (!entries) {
            std::printf("attachments: none\n");
            return;
        }
        std::printf("attachments: %zu entries\n", entries->size());
        for (const AttachmentListing& e : *entries) {
            // Entry paths are converted through filesystem::path so they print as UTF-8; folders
            // get a trailing backslash.
            std::u8string name = std::filesystem::path(e.path).u8string();
            std::printf("  %s%s (%u bytes stored)\n", std::string(name.begin(), name.end()).c_str(),
                        e.folder ? "\\" : "", static_cast<unsigned>(e.storedSize));
        }
    } catch (const CMavBaseException& e) {
        std::printf("attachments: damaged: %s\n", e.Text().c_str());
    }
}

// Splits spec at its first slash into TYPE and NAME, so NAME keeps any later slashes. Returns 2
// when there is no slash, 1 when loading, unpacking or writing fails, and 0 when OUT holds the
// data.
int Extract(HMODULE module, const std::string& spec, const char* out)
{
    std::size_t slash = spec.find('/');
    if (slash == std::string::npos) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string type = spec.substr(0, slash), name = spec.substr(slash + 1);
    try {
        Bytes data = LoadRawResource(name.c_str(), type.c_str(), module);
        if (HasContainerMagic(data))
            data = UnpackContainerOrThrow(data);
        FilePtr f(std::fopen(out, "wb"));
        bool ok = f && std::fwrite(data.data(), 1, data.size(), f.get()) == data.size();
        // fclose reports what the last write left in the buffer.
        ok = f && std::fclose(f.release()) == 0 && ok;
        if (!ok) {
            std::fprintf(stderr, "scrinfo: cannot write %s\n", out);
            return 1;
        }
        return 0;
    } catch (const CMavBaseException& e) {
        std::fprintf(stderr, "scrinfo: %s: %s\n", spec.c_str(), e.Text().c_str());
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "-h" || args[0] == "--help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    bool extract = !args.empty() && args[0] == "--extract";
    // Index of the optional FILE argument: args[3] after "--extract TYPE/NAME OUT", otherwise
    // args[0]. For example, "scrinfo --extract VEXPAK/ST st.bin pkg.scr" has four arguments, equal
    // to fileArg + 1, so pkg.scr is opened.
    std::size_t fileArg = extract ? 3 : 0;
    // Rejects --extract with fewer than three arguments, and any command line with more than one
    // FILE.
    if ((extract && args.size() < 3) || args.size() > fileArg + 1) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    ModulePtr loaded;  // null: this executable
    if (args.size() == fileArg + 1) {
        // LOAD_LIBRARY_AS_DATAFILE maps the file for resource access without running its code.
        loaded.reset(LoadLibraryExA(args[fileArg].c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        if (!loaded) {
            std::fprintf(stderr, "scrinfo: cannot open %s: %s\n", args[fileArg].c_str(),
                         CMavBaseException().Text().c_str());
            return 2;
        }
    }
    HMODULE module = loaded.get();
    if (extract)
        return Extract(module, args[1], args[2].c_str());

    std::string identity;
    // Only the identity decides the exit status; the resources are listed even when it is invalid.
    bool valid = CheckIdentity(identity, module);
    if (valid)
        std::printf("identity: %s\n", identity.c_str());
    else
        std::printf("identity: invalid\n");
    for (const ResourceName& r : ListResources(module))
        Describe(module, r);
    // Attachments are read from the named file when one was given, otherwise from this
    // executable's own path; an empty path skips them.
    if (loaded) {
        DescribeAttachments(std::filesystem::path(args[fileArg]));
    } else if (std::filesystem::path self = ExecutablePath(); !self.empty()) {
        DescribeAttachments(self);
    }
    return valid ? 0 : 1;
}
