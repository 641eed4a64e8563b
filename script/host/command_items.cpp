/*
 * Splits a command line into items: blanks and tabs between items are skipped, a quote opens an
 * item that runs to the same quote, and anything else opens one that runs to the next space.
 */
#include "script/host/command_items.h"

namespace zelph {

std::vector<std::u16string> CommandItems(std::u16string_view line)
{
    std::vector<std::u16string> items;
    bool first = true;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == u' ' || line[i] == u'\t') {
            ++i;
            continue;
        }
        std::u16string_view item;
        if (line[i] == u'"' || line[i] == u'\'') {
            const std::size_t close = line.find(line[i], i + 1);
            const std::size_t end = close == std::u16string_view::npos ? line.size() : close;
            item = line.substr(i + 1, end - i - 1);
            // An unclosed quote takes the rest of the line; otherwise text right after the closing
            // quote starts a new item.
            i = close == std::u16string_view::npos ? line.size() : close + 1;
        } else {
            const std::size_t blank = line.find(u' ', i);
            const std::size_t end = blank == std::u16string_view::npos ? line.size() : blank;
            item = line.substr(i, end - i);
            i = end;
        }
        if (first)
            first = false;
        else if (!item.empty())
            items.emplace_back(item);
    }
    return items;
}

} // namespace zelph
