// UTF-8, the encoding of the files a saver folder holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// UTF-16 from UTF-8; nothing when the bytes are not UTF-8.
std::optional<std::u16string> Utf8ToUtf16(std::string_view s);
