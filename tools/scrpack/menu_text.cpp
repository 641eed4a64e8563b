/*
 * Parses the line-based menu text into a zelph::MenuDefinition. ReadMenuText splits the text into
 * lines, skips blank and comment lines, and compares each line's indentation with a stack of open
 * pop-ups to choose the list that receives the item. A LineReader walks one line left to right;
 * ReadItem chooses the kind from the first word and ReadWords applies the trailing words. Every
 * mistake throws a MenuTextError carrying the line number, and each name, caption and icon file
 * must survive a round trip through the ANSI code page.
 */
#include "tools/scrpack/menu_text.h"

#include "base/ansi_text.h"
#include "tools/scrpack/utf8_text.h"

#include <string>
#include <vector>

namespace {

using zelph::MenuItemDefinition;

// The cursor at_ only moves forward, so Word, Quoted and AtEnd consume the line in the order they
// are called.
class LineReader {
public:
    LineReader(std::string_view line, int number) : line_(line), number_(number) {}

    [[noreturn]] void Fail(const std::string& what) const
    {
        throw MenuTextError("line " + std::to_string(number_) + ": " + what);
    }

    void SkipBlanks()
    {
        while (at_ < line_.size() && (line_[at_] == ' ' || line_[at_] == '\t'))
            ++at_;
    }
    bool AtEnd()
    {
        SkipBlanks();
        return at_ >= line_.size();
    }

    std::string Word()
    {
        SkipBlanks();
        const std::size_t start = at_;
        while (at_ < line_.size() && line_[at_] != ' ' && line_[at_] != '\t')
            ++at_;
        return std::string(line_.substr(start, at_ - start));
    }

    std::string Quoted()
    {
        SkipBlanks();
        if (at_ >= line_.size() || line_[at_] != '"')
            Fail("a caption in quotes is expected");
        std::string out;
        for (++at_; at_ < line_.size(); ++at_) {
            const char c = line_[at_];
            if (c == '"') {
                ++at_;
                return out;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (++at_ >= line_.size())
                break;
            switch (line_[at_]) {
            case 't': out += '\t'; break;
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            default: Fail(std::string("unknown escape \\") + line_[at_]);
            }
        }
        Fail("the caption's closing quote is missing");
    }

    // Converts UTF-8 to UTF-16, then to ANSI, then back again. Any difference means the code page
    // dropped or replaced a character, so the text is rejected rather than stored altered.
    std::string Ansi(const std::string& utf8) const
    {
        const auto wide = Utf8ToUtf16(utf8);
        if (!wide)
            Fail("the text is not UTF-8");
        std::string ansi = WideToAnsi(*wide);
        if (AnsiToWide(ansi) != *wide)
            Fail("\"" + utf8 + "\" has characters the ANSI code page cannot hold");
        return ansi;
    }

private:
    std::string_view line_;
    int number_;
    std::size_t at_ = 0;
};

void ReadWords(LineReader& r, MenuItemDefinition& item, bool popup)
{
    // Flag words may repeat and are OR'd into the item. A later icon= replaces an earlier one, and
    // "icon=" with no file is an unknown word.
    while (!r.AtEnd()) {
        const std::string word = r.Word();
        if (word == "checked")
            item.flags |= zelph::kMenuItemChecked;
        else if (word == "disabled")
            item.flags |= zelph::kMenuItemDisabled;
        else if (word == "grayed")
            item.flags |= zelph::kMenuItemGrayed;
        else if (word == "default")
            item.flags |= zelph::kMenuItemDefault;
        else if (!popup && word.rfind("icon=", 0) == 0 && word.size() > 5)
            item.iconFile = r.Ansi(word.substr(5));
        else
            r.Fail("unknown word \"" + word + "\"");
    }
}

MenuItemDefinition ReadItem(LineReader& r)
{
    MenuItemDefinition item;
    const std::string kind = r.Word();
    if (kind == "separator") {
        item.flags = zelph::kMenuItemSeparator;
        if (!r.AtEnd())
            r.Fail("a separator takes nothing more");
    } else if (kind == "popup") {
        item.flags = zelph::kMenuItemPopup;
        item.caption = r.Ansi(r.Quoted());
        ReadWords(r, item, true);
    } else if (kind == "item") {
        item.name = r.Ansi(r.Word());
        // A name starting with a quote means the caption was written where the name belongs.
        if (item.name.empty() || item.name[0] == '"')
            r.Fail("an item needs a name before its caption");
        item.caption = r.Ansi(r.Quoted());
        ReadWords(r, item, false);
    } else {
        r.Fail("\"" + kind + "\" is not item, popup or separator");
    }
    return item;
}

} // namespace

zelph::MenuDefinition ReadMenuText(std::string_view text)
{
    zelph::MenuDefinition definition;
    // Open pop-ups: the indentation of their line and their items. Only the
    // innermost grows, so the pointers stay valid.
    struct Open {
        std::size_t indent;
        std::vector<MenuItemDefinition>* items;
    };
    std::vector<Open> open;
    int number = 0;
    // The <= also reads the empty piece after a trailing newline; start ends at size + 1.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        // Drops the carriage return of CRLF line ends before measuring indentation.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Indentation counts characters, so a tab and a space weigh the same.
        const std::size_t indent = line.find_first_not_of(" \t");
        if (indent == std::string_view::npos || line[indent] == '#' || line[indent] == ';')
            continue;
        LineReader r(line, number);
        // Closes every pop-up indented at least as deep as this line. For example, a popup at 0
        // takes an item at 4, and a following popup at 0 closes the first before being added
        // beside it.
        while (!open.empty() && open.back().indent >= indent)
            open.pop_back();
        std::vector<MenuItemDefinition>& items = open.empty() ? definition.items : *open.back().items;
        items.push_back(ReadItem(r));
        if (items.back().flags & zelph::kMenuItemPopup) {
            // Adding this pop-up would make the open stack open.size() + 1 deep, which must stay
            // below kMaxMenuDepth.
            if (open.size() + 1 >= static_cast<std::size_t>(zelph::kMaxMenuDepth))
                r.Fail("pop-ups nest too deep");
            open.push_back({indent, &items.back().items});
        }
    }
    return definition;
}
