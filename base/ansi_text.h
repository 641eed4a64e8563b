// Text between UTF-16 and 8-bit bytes in the ANSI code page: the system's ANSI
// code page on Windows, Windows-1252 elsewhere (the code page the Windows builds
// are tested with). One rule on every target: each UTF-16 code unit that the code
// page cannot represent becomes one "?", never a look-alike (no best-fit
// mapping), and a surrogate is never representable. Bytes the code page leaves
// undefined become the C1 control of the same number. ASCII maps to itself.
#pragma once

#include <string>
#include <string_view>

std::string WideToAnsi(std::u16string_view text);
std::u16string AnsiToWide(std::string_view text);
