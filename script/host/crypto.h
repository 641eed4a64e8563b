// The digests and ciphers behind Encryption: MD5, Blowfish and Triple DES in ECB
// mode with zero padding, and how a password becomes their keys. All texts are
// bytes (the ANSI code page copy of a script string); the caller cuts them at
// the first zero byte. A failure of libcrypto itself throws CryptoError.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zelph {

using Md5Digest = std::array<std::uint8_t, 16>;
using PasswordFold = std::array<std::uint8_t, 8>;
using TripleDesKey = std::array<std::uint8_t, 24>;
using BlowfishKey = std::array<std::uint8_t, 56>;

Md5Digest Md5(std::string_view bytes);
// 32 lower-case hex digits, the digest bytes in order, high digit first.
std::string Md5Hex(std::string_view bytes);
// The hex digest of a file's bytes (read in blocks of 4096); nothing when the
// file cannot be opened or a read fails part way.
std::optional<std::string> Md5FileHex(const std::string& path);

// Eight bytes from a password of any length: the bytes at positions 0 to 7 of
// every 16, shifted left by one bit, are XORed into bytes 0 to 7; those at 8 to
// 15, bit-reversed, into bytes 7 down to 0.
PasswordFold FoldPassword(std::string_view password);

// MD5 of the password and its fold, every byte set to odd parity; the thirds
// are the keys of encrypt-decrypt-encrypt.
TripleDesKey MakeTripleDesKey(std::string_view password);
// MD5 of the fold, MD5 of the password, the package digest of the password and
// the fold: the longest key Blowfish takes.
BlowfishKey MakeBlowfishKey(std::string_view password);

// ECB over whole 8-byte blocks, in place; a trailing partial block is left
// as it is.
void TripleDesEcb(const TripleDesKey& key, std::span<std::uint8_t> blocks, bool encrypt);
// Each block is two 32-bit halves read little-endian (left from bytes 0 to 3,
// right from 4 to 7) and written back the same way. The key is 1 to 72 bytes.
void BlowfishEcb(std::span<const std::uint8_t> key, std::span<std::uint8_t> blocks, bool encrypt);

// The text padded with zeros to whole blocks and encrypted, as Base64.
std::string BlowfishEncode(std::string_view password, std::string_view text);
std::string TripleDesEncode(std::string_view password, std::string_view text);
// The Base64 text decoded, padded with zeros to whole blocks and decrypted; the
// plaintext up to its first zero byte.
std::string BlowfishDecode(std::string_view password, std::string_view base64);
std::string TripleDesDecode(std::string_view password, std::string_view base64);

} // namespace zelph
