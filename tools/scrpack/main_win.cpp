// scrpack: makes a packaged screensaver from the generic runtime executable.
#include "framework/app_win.h"
#include "tools/scrpack/packager_win.h"
#include "tools/scrpack/saver_build.h"
#include "tools/scrpack/saver_ini.h"

#include "shell/identity.h"
#include "shell/mav_exception.h"
#include "shell/sm_container.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <iterator>

namespace {

const char kUsage[] =
    "usage: scrpack build [--runtime RUNTIME] [--control CONTROL] DIR OUTPUT\n"
    "       scrpack [options] RUNTIME OUTPUT\n"
    "\n"
    "build: packages the screensaver that the folder DIR describes in DIR\\saver.ini (see\n"
    "the README) into OUTPUT, with every DIR\\scripts\\*.zps compiled as a ZELPH module named\n"
    "after its file. RUNTIME is the generic runtime (default: saver.exe beside scrpack);\n"
    "CONTROL the movie control packaged with it (default: moviectl.dll beside the runtime).\n"
    "Nothing is written when anything is wrong.\n"
    "\n"
    "Copies the runtime executable RUNTIME to OUTPUT and adds or replaces resources in it.\n"
    "\n"
    "  --id TEXT             the identity resource VEXPAK/ID for TEXT (\"Company/Product\"),\n"
    "                        with its package digest\n"
    "  --raw TYPE/NAME=FILE  FILE as the resource NAME of type TYPE, as it is\n"
    "  --pack TYPE/NAME=FILE FILE inside an SM container as the resource NAME of type TYPE\n"
    "  -h, --help            this text\n"
    "\n"
    "TYPE and NAME are stored in upper case; \"#n\" is the numeric id n. Options may repeat;\n"
    "a later resource of the same type and name replaces an earlier one.\n"
    "Exit status: 0 success, 1 packaging failed, 2 usage error or unreadable input file.\n";

// Thrown for bad arguments and for unreadable input files. wmain prints its text followed by the
// usage and returns 2, while a CMavBaseException returns 1.
struct UsageError {
    std::string text;
};

std::string Utf8(const std::u16string& s)
{
    std::u8string u8 = std::filesystem::path(s).u8string();
    return std::string(u8.begin(), u8.end());
}

// Reads the whole file in binary. Failing to open it, or a bad stream after reading, counts as a
// usage error, matching the exit status the usage text gives.
Bytes ReadInput(const std::u16string& path)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    if (!in)
        throw UsageError{"cannot read " + Utf8(path)};
    Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw UsageError{"cannot read " + Utf8(path)};
    return data;
}

// "TYPE/NAME=FILE"
PackageResource ParseResource(const std::u16string& spec, bool pack)
{
    // Requires a non-empty TYPE, an "=", a non-empty NAME before it, and a non-empty FILE. For
    // example, "VEXPAK/ST=st.bin" has the slash at 6 and "=" at 9, giving type "VEXPAK", name "ST"
    // and file "st.bin". A slash that appears only after the "=" fails the check.
    std::size_t slash = spec.find(u'/'), equals = spec.find(u'=');
    if (slash == 0 || equals == std::u16string::npos || slash >= equals - 1 || equals + 1 == spec.size())
        throw UsageError{"expected TYPE/NAME=FILE, got " + Utf8(spec)};
    PackageResource r{spec.substr(0, slash), spec.substr(slash + 1, equals - slash - 1), {}};
    Bytes data = ReadInput(spec.substr(equals + 1));
    // --pack wraps the file in an SM container; --raw stores its bytes unchanged.
    r.data = pack ? PackContainer(data) : std::move(data);
    return r;
}

// Options and positional arguments may interleave, and resources keep their command-line order.
// Help returns at once, before the positional count is checked.
PackageJob ParseArguments(const std::vector<std::u16string>& args, bool& help)
{
    PackageJob job;
    std::vector<std::u16string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::u16string& a = args[i];
        // Consumes the next argument as this option's value by advancing i, so the loop skips it;
        // a missing value is a usage error.
        auto value = [&]() -> const std::u16string& {
            if (i + 1 >= args.size())
                throw UsageError{Utf8(a) + " needs a value"};
            return args[++i];
        };
        if (a == u"-h" || a == u"--help") {
            help = true;
            return job;
        } else if (a == u"--id") {
            job.resources.push_back({u"VEXPAK", u"ID", MakeIdentity(value())});
        } else if (a == u"--raw" || a == u"--pack") {
            job.resources.push_back(ParseResource(value(), a == u"--pack"));
        } else if (a.size() > 1 && a[0] == u'-') {
            throw UsageError{"unknown option " + Utf8(a)};
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2)
        throw UsageError{"expected RUNTIME and OUTPUT"};
    job.runtime = positional[0];
    job.output = positional[1];
    return job;
}

std::u16string RuntimeBesideUs()
{
    // The default runtime is saver.exe in the folder that holds this executable.
    return (ExecutablePath().parent_path() / "saver.exe").u16string();
}

// scrpack build [--runtime RUNTIME] DIR OUTPUT: the output appears whole or not at all.
int Build(const std::vector<std::u16string>& args)
{
    std::u16string runtime = RuntimeBesideUs();
    std::optional<std::u16string> control;
    std::vector<std::u16string> positional;
    // Starts at 1 to skip the word "build". A --runtime or --control with nothing after it falls
    // through to the unknown-option error.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == u"--runtime" && i + 1 < args.size())
            runtime = args[++i];
        else if (args[i] == u"--control" && i + 1 < args.size())
            control = args[++i];
        else if (args[i] == u"-h" || args[i] == u"--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (args[i].size() > 1 && args[i][0] == u'-')
            throw UsageError{"unknown option " + Utf8(args[i])};
        else
            positional.push_back(args[i]);
    }
    if (positional.size() != 2)
        throw UsageError{"build expects DIR and OUTPUT"};
    std::filesystem::path output(positional[1]);
    BuiltSaver built;
    try {
        std::filesystem::path controlFile =
            control ? std::filesystem::path(*control) : std::filesystem::path(runtime).parent_path() / "moviectl.dll";
        built = BuildSaver(std::filesystem::path(positional[0]), controlFile);
    } catch (const SaverIniError& e) {
        std::fprintf(stderr, "scrpack: %s\n", e.what());
        return 1;
    } catch (const SaverBuildError& e) {
        std::fprintf(stderr, "scrpack: %s\n", e.what());
        return 1;
    }
    // Everything is written to OUTPUT.partial and renamed at the end, so an existing OUTPUT is
    // replaced only by a complete package.
    std::filesystem::path partial = output;
    partial += ".partial";
    PackageJob job{runtime, partial.u16string(), {}};
    for (auto& r : built.resources)
        job.resources.push_back({r.type, r.name, std::move(r.data)});
    // Copies the runtime to the partial file and stores the resources there; its CMavBaseException
    // reaches wmain, which returns 1.
    PackageExecutable(job);
    {
        // The attachment trailer is appended in append mode after PackageExecutable has finished
        // with the partial file, so it follows everything already written.
        std::ofstream out(partial, std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(built.trailer.data()), static_cast<std::streamsize>(built.trailer.size()));
        // Closing before the state check lets a failed flush show up as an error.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            throw CMavBaseException("cannot append the attachments to " + Utf8(partial.u16string()));
        }
    }
    // MOVEFILE_REPLACE_EXISTING lets the rename overwrite an earlier OUTPUT. On failure the
    // partial file is removed and the error names OUTPUT.
    if (!MoveFileExW(partial.c_str(), output.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        CMavBaseException system;
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw CMavBaseException("cannot write " + Utf8(output.u16string()) + ": " + system.Text());
    }
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
    try {
        // "build" as the first argument selects the folder build; anything else is the
        // resource-option form.
        if (!args.empty() && args[0] == u"build")
            return Build(args);
        bool help = false;
        PackageJob job = ParseArguments(args, help);
        if (help) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        PackageExecutable(job);
        return 0;
    } catch (const UsageError& e) {
        std::fprintf(stderr, "scrpack: %s\n\n%s", e.text.c_str(), kUsage);
        return 2;
    } catch (const CMavBaseException& e) {
        std::fprintf(stderr, "scrpack: %s\n", e.Text().c_str());
        return 1;
    }
}
