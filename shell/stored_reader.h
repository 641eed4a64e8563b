// A cursor over one of the shell's stored formats (settings stream, Movie list).
// Every read checks the bytes that are left; a read past the end, or a value the
// caller rejects with Fail, throws CMavBaseException
// "Damaged <what>: <detail> at byte <offset>".
#pragma once

#include "base/byte_io.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class StoredReader {
public:
    StoredReader(ByteView data, const char* what) : data_(data), what_(what) {}

    std::uint8_t U8() { return *Take(1).data(); }
    std::uint16_t U16() { return ReadU16LE(Take(2).data()); }
    std::uint32_t U32() { return ReadU32LE(Take(4).data()); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }

    // The next n bytes.
    ByteView Take(std::uint64_t n);

    // A wide text: u32 n, the number of UTF-16 code units including the final NUL,
    // then n units little-endian. Nothing for n = 0. The last unit must be the
    // NUL; the text ends at the first NUL.
    std::optional<std::u16string> WideText();

    std::size_t Offset() const { return offset_; }
    std::size_t Left() const { return data_.size() - offset_; }

    // Throws for a fault found at the current offset, or at the given one.
    [[noreturn]] void Fail(const std::string& detail) const { FailAt(offset_, detail); }
    [[noreturn]] void FailAt(std::size_t offset, const std::string& detail) const;

private:
    ByteView data_;
    const char* what_;
    std::size_t offset_ = 0;
};

// Appends a wide text: n = 0 for nothing, otherwise the units up to the first
// NUL and a NUL.
void AppendWideText(Bytes& out, const std::optional<std::u16string>& text);
