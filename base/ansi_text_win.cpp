#include "base/ansi_text.h"

#include <windows.h>

namespace {

bool IsSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// A run without surrogates, converted without best-fit mapping.
void AppendConverted(std::string& out, std::u16string_view run)
{
    const auto* wide = reinterpret_cast<const wchar_t*>(run.data());
    const int wideSize = static_cast<int>(run.size());
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, wideSize, nullptr, 0, "?", nullptr);
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(size));
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, wideSize, out.data() + at, size, "?", nullptr);
}

} // namespace

std::string WideToAnsi(std::u16string_view text)
{
    // The system would turn a surrogate pair into a single "?": surrogates are
    // replaced here, one "?" per code unit, as on every other target.
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsSurrogate(text[i]))
            continue;
        if (i > start)
            AppendConverted(out, text.substr(start, i - start));
        if (i < text.size())
            out.push_back('?');
        start = i + 1;
    }
    return out;
}

std::u16string AnsiToWide(std::string_view text)
{
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::u16string out(static_cast<std::size_t>(size), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                        reinterpret_cast<wchar_t*>(out.data()), size);
    return out;
}
