// Built with the classic Blowfish interface of libcrypto (deprecated but present
// in every build): the envelope interface has Blowfish only in the legacy
// provider, which would have to be loaded at run time.
#include "script/host/crypto.h"

#include "script/host/base64.h"
#include "base/crypto_error.h"
#include "base/package_digest.h"

#include <openssl/blowfish.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace zelph {
namespace {

// The block size of both Blowfish and Triple DES, in bytes.
constexpr std::size_t kBlock = 8;

struct DigestContextFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Each byte gives two digits, high nibble first: 0xA7 becomes "a7".
std::string HexOf(const Md5Digest& digest)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(digest.size() * 2);
    for (std::uint8_t b : digest) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

// The same bytes seen as chars, so that a fold can be hashed by Md5; no copy is made.
std::string_view AsText(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Bit 0 becomes bit 7, bit 1 bit 6, and so on.
std::uint8_t ReverseBits(std::uint8_t c)
{
    std::uint8_t r = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (c & 1 << bit)
            r |= static_cast<std::uint8_t>(0x80 >> bit);
    return r;
}

// Byte 0 is the low byte: bytes 01 02 03 04 give 0x04030201.
std::uint32_t LoadLE(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void StoreLE(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> 8 * i);
}

// The text's bytes with zeros up to a whole number of blocks.
std::string PadToBlocks(std::string_view text)
{
    std::string padded(text);
    // Rounds up to a multiple of 8: 13 bytes become 16, 16 stay 16, and empty text stays empty, so
    // it encrypts to empty Base64.
    padded.resize((padded.size() + kBlock - 1) / kBlock * kBlock, '\0');
    return padded;
}

// A writable view of the string's own bytes, so that the ciphers work in place.
std::span<std::uint8_t> BytesOf(std::string& s)
{
    return {reinterpret_cast<std::uint8_t*>(s.data()), s.size()};
}

// Plaintext ends at its first zero byte; that drops the padding too.
std::string UpToZero(std::string s)
{
    std::size_t zero = s.find('\0');
    if (zero != std::string::npos)
        s.resize(zero);
    return s;
}

} // namespace

Md5Digest Md5(std::string_view bytes)
{
    Md5Digest digest{};
    unsigned size = 0;
    // A failure or a length other than 16 bytes is thrown, never returned as a partial digest.
    if (!EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr) ||
        size != digest.size())
        ThrowCryptoError("MD5");
    return digest;
}

std::string Md5Hex(std::string_view bytes)
{
    return HexOf(Md5(bytes));
}

std::optional<std::string> Md5FileHex(const std::string& path)
{
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, DigestContextFree> md(EVP_MD_CTX_new());
    if (!md || !EVP_DigestInit_ex(md.get(), EVP_md5(), nullptr))
        ThrowCryptoError("MD5");
    unsigned char buffer[4096];
    std::size_t n;
    // fread returns 0 both at end of file and on error; the ferror check below tells the two
    // apart.
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        if (!EVP_DigestUpdate(md.get(), buffer, n))
            ThrowCryptoError("MD5");
    }
    // A read that fails part way gives no digest rather than one of a prefix.
    if (std::ferror(file.get()))
        return std::nullopt;
    Md5Digest digest{};
    unsigned size = 0;
    if (!EVP_DigestFinal_ex(md.get(), digest.data(), &size) || size != digest.size())
        ThrowCryptoError("MD5");
    return HexOf(digest);
}

PasswordFold FoldPassword(std::string_view password)
{
    PasswordFold fold{};
    for (std::size_t i = 0; i < password.size(); ++i) {
        auto c = static_cast<std::uint8_t>(password[i]);
        std::size_t k = i % 8;
        // Positions 0 to 7 of each 16 go forward, shifted left with the top bit lost; 8 to 15 go
        // backward, bit-reversed. A byte 0x61 at position 0 XORs 0xC2 into byte 0; at position 8
        // it XORs 0x86 into byte 7.
        if (i % 16 < 8)
            fold[k] ^= static_cast<std::uint8_t>(c << 1);
        else
            fold[7 - k] ^= ReverseBits(c);
    }
    return fold;
}

TripleDesKey MakeTripleDesKey(std::string_view password)
{
    TripleDesKey key{};
    Md5Digest md5 = Md5(password);
    PasswordFold fold = FoldPassword(password);
    // The digest fills bytes 0 to 15 and the fold bytes 16 to 23.
    auto out = std::copy(md5.begin(), md5.end(), key.begin());
    std::copy(fold.begin(), fold.end(), out);
    for (auto& b : key)
        b = WithOddParity(b);
    return key;
}

BlowfishKey MakeBlowfishKey(std::string_view password)
{
    PasswordFold fold = FoldPassword(password);
    Md5Digest foldMd5 = Md5(AsText(fold));
    Md5Digest md5 = Md5(password);
    // The four parts are copied back to back with no bound check, so with 16 + 16 + 8 bytes around
    // it the package digest may take at most 16 of the key's 56.
    PackageDigest packaged =
        ComputePackageDigest(ByteView(reinterpret_cast<const std::uint8_t*>(password.data()), password.size()));
    BlowfishKey key{};
    auto out = std::copy(foldMd5.begin(), foldMd5.end(), key.begin());
    out = std::copy(md5.begin(), md5.end(), out);
    out = std::copy(packaged.begin(), packaged.end(), out);
    std::copy(fold.begin(), fold.end(), out);
    return key;
}

void TripleDesEcb(const TripleDesKey& key, std::span<std::uint8_t> blocks, bool encrypt)
{
    std::size_t whole = blocks.size() / kBlock * kBlock;
    // Fewer than 8 bytes leaves nothing to do, and no context is made.
    if (whole == 0)
        return;
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
    // Padding is off because the callers pad with zeros themselves; with it on, decrypting would
    // hold back the last block and the length check below would throw.
    if (!ctx || !EVP_CipherInit_ex(ctx.get(), EVP_des_ede3_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0) ||
        !EVP_CIPHER_CTX_set_padding(ctx.get(), 0))
        ThrowCryptoError("Triple DES");
    // In steps that fit the interface's int lengths; ECB blocks are independent.
    constexpr std::size_t kStep = 1 << 20;
    for (std::size_t at = 0; at < whole; at += kStep) {
        // Steps of 1 MiB: a buffer of 3 MiB and 8 bytes goes as three full steps and one of 8
        // bytes.
        int length = static_cast<int>(whole - at < kStep ? whole - at : kStep);
        int n = 0;
        if (!EVP_CipherUpdate(ctx.get(), blocks.data() + at, &n, blocks.data() + at, length) || n != length)
            ThrowCryptoError("Triple DES");
    }
}

void BlowfishEcb(std::span<const std::uint8_t> key, std::span<std::uint8_t> blocks, bool encrypt)
{
    // An out-of-range key throws invalid_argument, not CryptoError; the keys built here are 56
    // bytes.
    if (key.empty() || key.size() > 72)
        throw std::invalid_argument("Blowfish key of 1 to 72 bytes");
    BF_KEY schedule;
    BF_set_key(&schedule, static_cast<int>(key.size()), key.data());
    // Written as at + kBlock <= size so that a span shorter than 8 bytes runs no step.
    for (std::size_t at = 0; at + kBlock <= blocks.size(); at += kBlock) {
        std::uint8_t* p = blocks.data() + at;
        // BF_encrypt and BF_decrypt work on the pair of 32-bit halves in place, left half first.
        BF_LONG halves[2] = {LoadLE(p), LoadLE(p + 4)};
        if (encrypt)
            BF_encrypt(halves, &schedule);
        else
            BF_decrypt(halves, &schedule);
        StoreLE(p, halves[0]);
        StoreLE(p + 4, halves[1]);
    }
}

std::string BlowfishEncode(std::string_view password, std::string_view text)
{
    BlowfishKey key = MakeBlowfishKey(password);
    std::string data = PadToBlocks(text);
    BlowfishEcb(key, BytesOf(data), true);
    return Base64Encode(data);
}

std::string BlowfishDecode(std::string_view password, std::string_view base64)
{
    // Padding the decoded bytes before decrypting puts every one of them in a whole block: 10
    // decoded bytes become 16, so the last 2 are decrypted too rather than left as they are.
    std::string data = PadToBlocks(Base64Decode(base64));
    BlowfishKey key = MakeBlowfishKey(password);
    BlowfishEcb(key, BytesOf(data), false);
    // Any zero byte in the decrypted text, not only the padding, ends the result.
    return UpToZero(std::move(data));
}

std::string TripleDesEncode(std::string_view password, std::string_view text)
{
    TripleDesKey key = MakeTripleDesKey(password);
    std::string data = PadToBlocks(text);
    TripleDesEcb(key, BytesOf(data), true);
    return Base64Encode(data);
}

std::string TripleDesDecode(std::string_view password, std::string_view base64)
{
    std::string data = PadToBlocks(Base64Decode(base64));
    TripleDesKey key = MakeTripleDesKey(password);
    TripleDesEcb(key, BytesOf(data), false);
    return UpToZero(std::move(data));
}

} // namespace zelph
