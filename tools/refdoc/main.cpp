// refdoc: writes the reference pages of the script classes (docs/builtins.md,
// docs/host-objects.md) from the classes' live registrations and a description
// source, and checks that a page on disk is what it would write.
#include "tools/refdoc/descriptions.h"
#include "tools/refdoc/live_classes.h"
#include "tools/refdoc/reference_page.h"

#include "script/host/portable_hosts.h"
#ifdef _WIN32
#include "script/host/windows_hosts_win.h"
#endif

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using namespace zelph;
using namespace zelph::refdoc;

// Printed to stderr whenever Run throws std::invalid_argument.
const char kUsage[] =
    "usage:\n"
    "  refdoc PAGE DESCRIPTIONS OUT        writes the page\n"
    "  refdoc --check PAGE DESCRIPTIONS DOC  exit 1 unless DOC is what refdoc would write\n"
    "  refdoc --list PAGE                  the registered globals and member-table names\n"
    "PAGE: builtins (the standard classes and the engine's functions) or host (the\n"
    "screensaver's host classes; only the Windows build has them).\n";

// name is the PAGE argument; regenerate is the command quoted in the page header and in the error
// messages.
struct Page {
    const char* name;
    const char* regenerate;
};

const Page kPages[] = {
    {"builtins", "build/native/bin/refdoc builtins tools/refdoc/builtins.txt docs/builtins.md"},
    {"host", "build/win64/wine-run build/win64/bin/refdoc.exe host tools/refdoc/host_objects.txt "
             "docs/host-objects.md"},
};

const Page* FindPage(const std::string& name)
{
    for (const Page& p : kPages)
        if (name == p.name)
            return &p;
    return nullptr;
}

// builtins records the standard registrations plus the engine's own globals. For host, the
// standard registrations still run, but unrecorded, so only the screensaver host registrations'
// globals count.
std::unique_ptr<LiveClasses> Live(const Page& page)
{
    if (std::strcmp(page.name, "builtins") == 0)
        return std::make_unique<LiveClasses>(true, std::span<const Registration>(), true);
#ifdef _WIN32
    return std::make_unique<LiveClasses>(false, ScreensaverHostRegistrations(), false);
#else
    throw std::runtime_error("the host classes are registered only in the Windows build: run " +
                             std::string(page.regenerate));
#endif
}

// E.g. "tools/refdoc/builtins.txt" and "a\\builtins.txt" both give "builtins.txt"; a path without
// a separator is returned whole.
std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Descriptions are read first, so a malformed file throws before any class is registered. Every
// check error is printed; the page is still rendered, but the caller drops it when *ok is false.
// The header always names tools/refdoc/ plus the base name, so the output does not depend on how
// the path was spelled.
std::string Generate(const Page& page, const std::string& descriptionsPath, bool* ok)
{
    const Descriptions d = ReadDescriptions(descriptionsPath);
    const auto live = Live(page);
    const std::vector<std::string> errors = CheckDescriptions(d, *live);
    for (const std::string& e : errors)
        std::fprintf(stderr, "%s: %s\n", descriptionsPath.c_str(), e.c_str());
    *ok = errors.empty();
    return RenderPage(d, *live, "tools/refdoc/" + BaseName(descriptionsPath), page.regenerate);
}

int List(const Page& page)
{
    const auto live = Live(page);
    for (const LiveRegistration& r : live->Registrations()) {
        std::printf("registration:");
        for (const LiveGlobal& g : r.globals)
            std::printf(" %s", g.name.c_str());
        std::printf("\n");
        for (const std::string& name : r.memberNames)
            std::printf("  %s\n", name.c_str());
    }
    return 0;
}

int Run(int argc, char** argv)
{
    // --list is recognised only with exactly one page argument.
    if (argc == 3 && std::strcmp(argv[1], "--list") == 0) {
        const Page* page = FindPage(argv[2]);
        if (!page)
            throw std::invalid_argument("unknown page");
        return List(*page);
    }
    // Any other argument count, or "--check" given with only four arguments, ends up as a usage
    // error or an unknown page.
    const bool check = argc == 5 && std::strcmp(argv[1], "--check") == 0;
    if (!check && argc != 4)
        throw std::invalid_argument("wrong arguments");
    const Page* page = FindPage(argv[check ? 2 : 1]);
    if (!page)
        throw std::invalid_argument("unknown page");
    const std::string descriptions = argv[check ? 3 : 2];
    const std::string target = argv[check ? 4 : 3];
    bool ok = false;
    const std::string text = Generate(*page, descriptions, &ok);
    // Description errors stop both modes before the target is read or written; exit 1.
    if (!ok) {
        std::fprintf(stderr, "refdoc: describe every registered global and member in %s (one line each), "
                             "then run\n  %s\n", descriptions.c_str(), page->regenerate);
        return 1;
    }
    if (check) {
        // Binary mode, so line endings are compared byte for byte with the generated text.
        std::ifstream in(target, std::ios::binary);
        const std::string onDisk{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // An unopened file leaves failbit set without eofbit, so it is reported instead of being
        // compared as an empty page.
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "refdoc: %s cannot be read\n", target.c_str());
            return 1;
        }
        if (onDisk != text) {
            std::fprintf(stderr, "refdoc: %s is not what the registrations and %s give: regenerate it with\n  %s\n",
                         target.c_str(), descriptions.c_str(), page->regenerate);
            return 1;
        }
        return 0;
    }
    // close() comes before the state check, so a failed open or flush is also reported, with exit
    // 2.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "refdoc: %s cannot be written\n", target.c_str());
        return 2;
    }
    return 0;
}

} // namespace

// Exit codes: 0 success, 1 a stale page or undescribed members, 2 usage errors, exceptions and
// write failures.
int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::invalid_argument&) {
        std::fputs(kUsage, stderr);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "refdoc: %s\n", e.what());
        return 2;
    }
}
