/*
 * Decides whether names read from packaged data may become files. IsPlainName checks one name in
 * turn for length, "." and "..", forbidden characters, paired surrogates, a trailing dot or blank,
 * and device names. SplitRelativePath cuts a path at every "/" or "\" and puts each component
 * through IsPlainName, so one bad component rejects the whole path. FitsPathLimit only compares
 * the native length with kMaxPath.
 */
#include "shell/file_name_rules.h"

#include <array>

namespace {

constexpr std::size_t kMaxNameLength = 255;

bool IsDigitOrSuperscript(char16_t c)
{
    // Superscript one, two and three count as digits, so "COM¹" is reserved like "COM1".
    return (c >= u'0' && c <= u'9') || c == u'\u00B9' || c == u'\u00B2' || c == u'\u00B3';
}

// Device names are reserved in every folder, whatever extension follows and
// with blanks before it.
bool IsDeviceName(std::u16string_view name)
{
    // The stem is everything before the first dot, with trailing blanks removed: "con .txt" and
    // "NUL" both give a device name, while "console" does not.
    std::u16string_view stem = name.substr(0, name.find(u'.'));
    while (!stem.empty() && stem.back() == u' ')
        stem.remove_suffix(1);
    static constexpr std::array<std::u16string_view, 6> kFixed = {
        u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"};
    for (std::u16string_view device : kFixed)
        if (EqualsIgnoringAsciiCase(stem, device))
            return true;
    // Exactly four units: "LPT9" and "COM²" are reserved, "COM10" and "COM" are not.
    if (stem.size() == 4 && IsDigitOrSuperscript(stem[3]))
        return EqualsIgnoringAsciiCase(stem.substr(0, 3), u"COM") ||
               EqualsIgnoringAsciiCase(stem.substr(0, 3), u"LPT");
    return false;
}

bool IsSeparator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

} // namespace


bool IsPlainName(std::u16string_view name)
{
    if (name.empty() || name.size() > kMaxNameLength || name == u"." || name == u"..")
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        // Control characters, DEL and the punctuation that Windows forbids in names are rejected
        // wherever they appear.
        if (c < 0x20 || c == 0x7F || std::u16string_view(u"<>:\"/\\|?*").find(c) != std::u16string_view::npos)
            return false;
        // A surrogate must be half of a pair: a lone one names no file on Linux.
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A high surrogate needs a low one right after it; the ++i then skips that low half so
            // it is not taken for a lone one.
            if (i + 1 == name.size() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    // Checked after the loop so that "a." and "a " fail, while dots and blanks inside a name are
    // allowed.
    if (name.back() == u'.' || name.back() == u' ')
        return false;
    return !IsDeviceName(name);
}

bool FitsPathLimit(const std::filesystem::path& path)
{
    return path.native().size() < kMaxPath;
}

std::optional<std::vector<std::u16string>> SplitRelativePath(std::u16string_view path)
{
    // A leading separator would make the path rooted, so it is rejected; a drive letter such as
    // "C:" fails later on the ':'.
    if (path.empty() || path.size() >= kMaxPath || IsSeparator(path.front()))
        return std::nullopt;
    // Only one trailing separator is dropped: "a\b/" gives {"a", "b"}, but "a\\" or "a//b" leaves
    // an empty component, which IsPlainName rejects.
    if (IsSeparator(path.back()))
        path.remove_suffix(1);
    std::vector<std::u16string> components;
    for (;;) {
        std::size_t end = 0;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        std::u16string_view component = path.substr(0, end);
        if (!IsPlainName(component))
            return std::nullopt;
        components.emplace_back(component);
        if (end == path.size())
            return components;
        path.remove_prefix(end + 1);
    }
}
