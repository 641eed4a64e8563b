/*
 * Builds the resources and the attachment trailer of a packaged screensaver from a saver folder.
 * BuildSaver reads saver.ini through ReadSaverIni and then adds, in order, the identity, the
 * packed settings stream and its digest, and the packed movie list. It may then add a bitmap
 * preview and the movie control. Last come one packed ZELPH module per script and one packed MENUS
 * resource per menu file. Problems surface as SaverBuildError naming the file concerned, including
 * errors from the settings writer, the menu parser and the attachment packer. The trailer is eight
 * zero bytes unless an attachment folder is described.
 */
#include "tools/scrpack/saver_build.h"

#include "base/ascii_case.h"
#include "base/file_system.h"
#include "base/package_digest.h"
#include "script/vm/engine.h"
#include "script/vm/error.h"
#include "shell/attachment_archive.h"
#include "shell/identity.h"
#include "shell/mav_exception.h"
#include "shell/settings_stream.h"
#include "shell/sm_container.h"
#include "shell/stored_reader.h"
#include "tools/scrpack/menu_text.h"
#include "tools/scrpack/saver_ini.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// Packaged files are read whole; none may exceed what a u32 size can say.
constexpr std::uintmax_t kMaxFileSize = 0xFFFFFFFFu;

std::string Utf8(const fs::path& p)
{
    std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

// shown is the folder-relative name used in messages; files larger than kMaxFileSize or unreadable
// fail the build.
Bytes ReadFile(const fs::path& path, const std::string& shown)
{
    Bytes data;
    if (!ReadWholeFile(path, kMaxFileSize, data))
        throw SaverBuildError("cannot read " + shown);
    return data;
}

// A module's or menu's resource name: the file's stem in upper case, letters,
// digits and "_" only (resource names must not look like "#n" ids).
std::u16string ResourceName(const fs::path& file, const std::string& shown, const char* what)
{
    std::u16string stem = file.stem().u16string();
    if (stem.empty())
        throw SaverBuildError(shown + ": a " + what + " needs a name");
    for (char16_t& c : stem) {
        c = AsciiUpper(c);
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'))
            throw SaverBuildError(shown + ": a " + what + "'s name holds only letters, digits and _");
    }
    return stem;
}

std::u16string ModuleName(const fs::path& script)
{
    return ResourceName(script, "scripts/" + Utf8(script.filename()), "script");
}

// The files of a subfolder with the extension (either case), sorted; none
// when there is no such folder.
std::vector<fs::path> FilesIn(const fs::path& folder, const char* sub, const char* lower, const char* upper)
{
    fs::path dir = folder / sub;
    std::error_code ec;
    std::vector<fs::path> files;
    if (!fs::is_directory(dir, ec))
        return files;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == lower || entry.path().extension() == upper)
            files.push_back(entry.path());
    if (ec)
        throw SaverBuildError(std::string("cannot list ") + sub + "/");
    std::sort(files.begin(), files.end());
    return files;
}

// menus/*.menu: one packed MENUS resource each, named after its file.
void AddMenus(const fs::path& folder, std::vector<BuiltResource>& resources)
{
    // Names are compared after upper-casing, so "Main.menu" and "main.MENU" collide.
    std::vector<std::u16string> names;
    for (const fs::path& file : FilesIn(folder, "menus", ".menu", ".MENU")) {
        const std::string shown = "menus/" + Utf8(file.filename());
        std::u16string name = ResourceName(file, shown, "menu");
        if (std::find(names.begin(), names.end(), name) != names.end())
            throw SaverBuildError(shown + ": another menu has the name " + Utf8(fs::path(name)));
        names.push_back(name);
        const Bytes text = ReadFile(file, shown);
        zelph::MenuDefinition definition;
        try {
            // The file's bytes are passed as UTF-8 text; a menu error is re-thrown with the file
            // name in front of its "line N" text.
            definition = ReadMenuText(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
        } catch (const MenuTextError& e) {
            throw SaverBuildError(shown + ": " + e.what());
        }
        resources.push_back({u"MENUS", name, PackContainer(zelph::WriteMenuDefinition(definition))});
    }
}

void AddScripts(const fs::path& folder, std::vector<BuiltResource>& resources)
{
    const std::vector<fs::path> sources = FilesIn(folder, "scripts", ".zps", ".ZPS");
    if (sources.empty())
        return;

    // One engine compiles every script; it is created only when at least one script exists.
    zelph::EnginePtr engine(zelph::CreateEngine());
    if (!engine)
        throw SaverBuildError("cannot make a script engine");
    std::vector<std::u16string> names;
    for (const fs::path& source : sources) {
        std::u16string name = ModuleName(source);
        if (std::find(names.begin(), names.end(), name) != names.end())
            throw SaverBuildError("scripts/" + Utf8(source.filename()) + ": another script has the name " +
                                  Utf8(fs::path(name)));
        names.push_back(name);
        Bytes text = ReadFile(source, "scripts/" + Utf8(source.filename()));
        auto module = zelph::CompileText(engine.get(), std::string_view(reinterpret_cast<const char*>(text.data()),
                                                                          text.size()));
        if (!module) {
            // The engine's message has its trailing line breaks trimmed and is then cut to its
            // first line.
            std::string message = zelph::Message(engine->ctx.get());
            while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
                message.pop_back();
            // The first diagnostic is the one that stopped the compilation.
            if (auto cut = message.find_first_of("\r\n"); cut != std::string::npos)
                message.resize(cut);
            throw SaverBuildError("scripts/" + Utf8(source.filename()) + ": " + message);
        }
        resources.push_back({u"ZELPH", name, PackContainer(*module)});
    }
}

} // namespace

// Layout: u32 flags, u32 count, then for each file its u32 kind and its wide file name (the folder
// part is dropped). When kMovieListCarriesFiles is set, each entry is followed by a u32 size and
// the file's bytes, which are read here and may fail the build.
Bytes MovieListResource(std::uint32_t flags, const std::vector<std::pair<std::uint32_t, fs::path>>& files)
{
    Bytes out;
    AppendU32LE(out, flags);
    AppendU32LE(out, static_cast<std::uint32_t>(files.size()));
    for (const auto& [kind, file] : files) {
        AppendU32LE(out, kind);
        AppendWideText(out, file.filename().u16string());
        if (flags & kMovieListCarriesFiles) {
            Bytes content = ReadFile(file, Utf8(file.filename()));
            AppendU32LE(out, static_cast<std::uint32_t>(content.size()));
            out.insert(out.end(), content.begin(), content.end());
        }
    }
    return out;
}

BuiltSaver BuildSaver(const fs::path& folder, const fs::path& controlFile)
{
    Bytes ini = ReadFile(folder / "saver.ini", "saver.ini");
    SaverDescription d = ReadSaverIni(std::string_view(reinterpret_cast<const char*>(ini.data()), ini.size()), folder);

    BuiltSaver built;
    // The identity text is "Company/Product", with both UTF-8 strings converted to UTF-16 through
    // filesystem::path.
    std::u16string identity = (fs::path(std::u8string(d.company.begin(), d.company.end())).u16string() + u"/" +
                               fs::path(std::u8string(d.product.begin(), d.product.end())).u16string());
    built.resources.push_back({u"VEXPAK", u"ID", MakeIdentity(identity)});

    Bytes stream;
    try {
        stream = WriteSettingsStream(d.settings);
    } catch (const CMavBaseException& e) {
        throw SaverBuildError("settings: " + e.Text());
    }
    // The digest is taken over the unpacked stream, and VEXPAK/CS stores it unpacked.
    PackageDigest fingerprint = ComputePackageDigest(stream);
    built.resources.push_back({u"VEXPAK", u"ST", PackContainer(stream)});
    built.resources.push_back({u"VEXPAK", u"CS", Bytes(fingerprint.begin(), fingerprint.end())});

    std::vector<std::pair<std::uint32_t, fs::path>> movies;
    for (const auto& m : d.movies)
        movies.emplace_back(m.kind, m.file);
    built.resources.push_back({u"VEXPAK", u"ML", PackContainer(MovieListResource(d.movieFlags, movies))});
    // A preview picture that is a bitmap is also the About page's picture of
    // last resort.
    if (!d.settings.previewFile.empty() && EqualsIgnoringAsciiCase(d.settings.previewFile.extension().string(), ".bmp"))
        built.resources.push_back(
            {u"VEXPAK", u"BK", PackContainer(ReadFile(d.settings.previewFile, PathText(d.settings.previewFile.filename())))});
    // The control is packaged only when the description asks for it and a control path is known.
    if (d.packageControl && !controlFile.empty())
        built.resources.push_back({u"VEXPAK", u"FP", PackContainer(ReadFile(controlFile, PathText(controlFile)))});

    AddScripts(folder, built.resources);
    AddMenus(folder, built.resources);

    // Eight zero bytes stand as the trailer when no attachment folder is described.
    built.trailer = Bytes(8, 0);
    if (d.attachments) {
        try {
            built.trailer = PackAttachmentFolder(*d.attachments);
        } catch (const CMavBaseException& e) {
            throw SaverBuildError("attachments: " + e.Text());
        }
    }
    return built;
}
