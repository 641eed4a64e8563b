/*
 * Implements StoredReader's checked reads and the matching wide-text writer. Every read goes
 * through Take, which refuses to pass the end, and each fault becomes a CMavBaseException naming
 * the format, the detail and a byte offset.
 */
#include "shell/stored_reader.h"

#include "shell/mav_exception.h"

ByteView StoredReader::Take(std::uint64_t n)
{
    if (n > Left())
        Fail("truncated");
    ByteView part = data_.subspan(offset_, static_cast<std::size_t>(n));
    offset_ += static_cast<std::size_t>(n);
    return part;
}

std::optional<std::u16string> StoredReader::WideText()
{
    // A fault inside the text is reported at the start of its length field, not after it.
    const std::size_t start = offset_;
    const std::uint64_t units = U32();
    if (units == 0)
        return std::nullopt;
    // 64-bit: units * 2 cannot wrap.
    ByteView bytes = Take(units * 2);
    if (ReadU16LE(bytes.data() + bytes.size() - 2) != 0)
        FailAt(start, "text without its NUL");
    std::u16string text;
    // i + 2 < size stops before the final unit, already known to be NUL: for n = 3 (six bytes)
    // only units 0 and 1 are read.
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 2) {
        char16_t c = static_cast<char16_t>(ReadU16LE(bytes.data() + i));
        if (c == 0)
            break;
        text.push_back(c);
    }
    return text;
}

void StoredReader::FailAt(std::size_t offset, const std::string& detail) const
{
    throw CMavBaseException("Damaged " + std::string(what_) + ": " + detail + " at byte " +
                            std::to_string(offset));
}

void AppendWideText(Bytes& out, const std::optional<std::u16string>& text)
{
    if (!text) {
        AppendU32LE(out, 0);
        return;
    }
    // A text ends at its first NUL, as the reader takes it.
    std::u16string_view units(*text);
    units = units.substr(0, units.find(u'\0'));
    AppendU32LE(out, static_cast<std::uint32_t>(units.size() + 1));
    for (char16_t c : units)
        AppendU16LE(out, c);
    AppendU16LE(out, 0);
}
