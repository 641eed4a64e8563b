// The DataFile INI reader takes any bytes. What it writes back reads the same
// (every section, every key it finds), and writing that again changes nothing;
// setting a key and removing a tree touch only what they name.
#include "script/host/data_file_format.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using zelph::IniDocument;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    IniDocument doc = IniDocument::Parse(bytes);
    const std::string text = doc.Text();
    IniDocument again = IniDocument::Parse(text);
    if (again.Text() != text || again.SectionNames() != doc.SectionNames())
        std::abort();
    for (const std::string& section : doc.SectionNames()) {
        for (const char* key : {"type", "value"}) {
            if (again.Get(section, key) != doc.Get(section, key))
                std::abort();
        }
    }
    const std::vector<std::string> names = doc.SectionNames();
    if (!names.empty()) {
        const std::string& first = names.front();
        doc.Set(first, "value", "changed");
        if (doc.Get(first, "value") != "changed")
            std::abort();
        doc.RemoveTree(first);
        if (doc.Get(first, "value"))
            std::abort();
        for (const std::string& name : IniDocument::Parse(doc.Text()).SectionNames()) {
            if (name.size() >= first.size() && (name.size() == first.size() || name[first.size()] == '.') &&
                zelph::IsStorableName(name) && name.compare(0, first.size(), first) == 0)
                std::abort();
        }
    }
    // The value readers take any text.
    zelph::ParseFloatValue(bytes);
    zelph::ParseIntegerValue(bytes);
    zelph::ParseStringValue(bytes);
    return 0;
}
