/*
 * Reads and writes the packaged menu layout. Reader keeps one cursor that only moves forward, and
 * each of its reads fails rather than passing the end of the bytes. Items recurses into each
 * pop-up's own list. The writer emits the fields in the order the reader consumes them.
 */
#include "script/host/menu_definition.h"

#include "base/ansi_text.h"

namespace zelph {
namespace {

// The smallest item: three numbers and three texts of one unit count each.
constexpr std::size_t kMinItemSize = 3 * 4 + 3 * 4;

class Reader {
public:
    explicit Reader(ByteView bytes) : bytes_(bytes) {}

    bool U32(std::uint32_t& out)
    {
        if (Left() < 4)
            return false;
        out = ReadU32LE(bytes_.data() + at_);
        at_ += 4;
        return true;
    }

    bool Text(std::string& out)
    {
        std::uint32_t units = 0;
        // Comparing against half the bytes left keeps a damaged count from reserving more than the
        // data could hold. For a count of 3 with units 'H', 'i', 0, the cursor moves 4 + 6 bytes
        // and the text is "Hi".
        if (!U32(units) || units > Left() / 2)
            return false;
        std::u16string text;
        text.reserve(units);
        for (std::uint32_t i = 0; i < units; ++i)
            text.push_back(static_cast<char16_t>(ReadU16LE(bytes_.data() + at_ + 2 * i)));
        at_ += 2 * std::size_t{units};
        // The count includes the final 0; the text ends at the first 0.
        if (const std::size_t end = text.find(u'\0'); end != std::u16string::npos)
            text.resize(end);
        out = WideToAnsi(text);
        return true;
    }

    // A count of items, each at least kMinItemSize bytes long.
    bool Count(std::uint32_t& out) { return U32(out) && out <= Left() / kMinItemSize; }

    bool Items(std::vector<MenuItemDefinition>& out, int depth)
    {
        std::uint32_t count = 0;
        // Depth is 1 for the top level, so 64 levels of pop-ups are accepted and a 65th fails.
        // Count caps the resize below at one item per 24 bytes left.
        if (depth > kMaxMenuDepth || !Count(count))
            return false;
        out.resize(count);
        for (MenuItemDefinition& item : out) {
            std::uint32_t ignored = 0;
            // An item is its flags, two numbers that are read and dropped, then its name, caption
            // and icon file. A pop-up's own items follow straight after its icon file, before its
            // next sibling.
            if (!U32(item.flags) || !U32(ignored) || !U32(ignored) || !Text(item.name) || !Text(item.caption) ||
                !Text(item.iconFile))
                return false;
            if ((item.flags & kMenuItemPopup) && !Items(item.items, depth + 1))
                return false;
        }
        return true;
    }

private:
    std::size_t Left() const { return bytes_.size() - at_; }

    ByteView bytes_;
    std::size_t at_ = 0;
};

void AppendText(Bytes& out, const std::string& text)
{
    const std::u16string wide = AnsiToWide(text);
    // The count covers the terminating 0 appended below, so an empty text is written as a count of
    // 1 followed by one zero unit.
    AppendU32LE(out, static_cast<std::uint32_t>(wide.size() + 1));
    for (char16_t c : wide)
        AppendU16LE(out, c);
    AppendU16LE(out, 0);
}

void AppendItems(Bytes& out, const std::vector<MenuItemDefinition>& items)
{
    AppendU32LE(out, static_cast<std::uint32_t>(items.size()));
    for (const MenuItemDefinition& item : items) {
        AppendU32LE(out, item.flags);
        AppendU32LE(out, 0);
        AppendU32LE(out, 0);
        AppendText(out, item.name);
        AppendText(out, item.caption);
        AppendText(out, item.iconFile);
        if (item.flags & kMenuItemPopup)
            AppendItems(out, item.items);
    }
}

} // namespace

std::optional<MenuDefinition> ReadMenuDefinition(ByteView bytes)
{
    Reader reader(bytes);
    std::uint32_t ignored = 0;
    std::string ignoredText;
    for (int i = 0; i < 3; ++i) {
        if (!reader.U32(ignored))
            return std::nullopt;
    }
    for (int i = 0; i < 3; ++i) {
        if (!reader.Text(ignoredText))
            return std::nullopt;
    }
    MenuDefinition definition;
    if (!reader.Items(definition.items, 1))
        return std::nullopt;
    return definition;
}

Bytes WriteMenuDefinition(const MenuDefinition& definition)
{
    Bytes out;
    for (int i = 0; i < 3; ++i)
        AppendU32LE(out, 0);
    for (int i = 0; i < 3; ++i)
        AppendText(out, "");
    AppendItems(out, definition.items);
    return out;
}

} // namespace zelph
