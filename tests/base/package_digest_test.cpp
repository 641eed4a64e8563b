// The package digest: known answers that stored identities and ciphertexts
// depend on, and its construction checked against libcrypto's classic DES.
#include "base/crypto_error.h"
#include "base/package_digest.h"

#include <gtest/gtest.h>
#include <openssl/des.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/md5.h>

#include <bit>
#include <cstring>
#include <string>

namespace {

Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

TEST(PackageDigest, OddParity)
{
    const std::pair<std::uint8_t, std::uint8_t> table[] = {
        {0x00, 0x01}, {0x01, 0x01}, {0x03, 0x02}, {0x80, 0x80}, {0xFE, 0xFE}, {0xFF, 0xFE}, {0x7E, 0x7F},
    };
    for (const auto& [in, out] : table)
        EXPECT_EQ(WithOddParity(in), out) << int(in);
    for (std::uint8_t b : ThePackageKey())
        EXPECT_EQ(std::popcount(b) % 2, 1) << int(b);
}

// The digest is fixed by the key: packaged identities and encrypted texts of
// existing screensavers depend on these values never changing.
TEST(PackageDigest, KnownAnswers)
{
    auto hex = [](const PackageDigest& d) {
        std::string s;
        for (std::uint8_t b : d) {
            s += "0123456789abcdef"[b >> 4];
            s += "0123456789abcdef"[b & 15];
        }
        return s;
    };
    EXPECT_EQ(hex(ComputePackageDigest({})), "e6cf69e1aad1302e4f7714bab0d7fb6b");
    EXPECT_EQ(hex(ComputePackageDigest(Text("Acme/Sample Saver"))), "d94e70bc0e96417b3c264238dabcb93b");
}

// MD5, then each half as its own Triple DES block with the key's thirds as the
// three DES keys in order (checked against the classic DES interface).
TEST(PackageDigest, IsTripleDesOfEachMd5Half)
{
    Bytes data = Text("The quick brown fox jumps over the lazy dog");
    unsigned char md5[16];
    MD5(data.data(), data.size(), md5);
    DES_key_schedule schedules[3];
    for (int i = 0; i < 3; ++i) {
        DES_cblock key;
        std::memcpy(key, ThePackageKey().data() + 8 * i, 8);
        DES_set_key_unchecked(&key, &schedules[i]);
    }
    PackageDigest expected{};
    for (int half = 0; half < 2; ++half) {
        DES_cblock in, out;
        std::memcpy(in, md5 + 8 * half, 8);
        DES_ecb3_encrypt(&in, &out, &schedules[0], &schedules[1], &schedules[2], DES_ENCRYPT);
        std::memcpy(expected.data() + 8 * half, out, 8);
    }
    EXPECT_EQ(ComputePackageDigest(data), expected);
}

// A libcrypto failure carries the operation and the library's own reason, and
// leaves no stale error behind for the next caller.
TEST(CryptoError, NamesTheOperationAndTheLibrarysReason)
{
    ERR_raise(ERR_LIB_EVP, EVP_R_UNSUPPORTED_ALGORITHM);
    try {
        ThrowCryptoError("Triple DES");
        FAIL() << "no exception";
    } catch (const CryptoError& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("Triple DES failed: error:", 0), 0u) << text;
        EXPECT_NE(text.find("unsupported"), std::string::npos) << text;
    }
    EXPECT_EQ(ERR_peek_error(), 0u);

    try {
        ThrowCryptoError("MD5");
    } catch (const CryptoError& e) {
        EXPECT_STREQ(e.what(), "MD5 failed");
    }
}

} // namespace
