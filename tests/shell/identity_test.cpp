#include "shell/identity.h"

#include "base/package_digest.h"

#include <gtest/gtest.h>
#include <string>

namespace {

Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

TEST(Identity, RoundTrip)
{
    for (std::u16string text : {u"Acme/Sample Saver", u"", u"No slash", u"Caf\u00e9 \u20ac/\u00dcber"}) {
        Bytes resource = MakeIdentity(text);
        EXPECT_EQ(resource.size(), 2 * (text.size() + 1) + 32);
        std::optional<std::u16string> back = ValidateIdentity(resource);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, text);
    }
}

TEST(Identity, AnyChangedByteFails)
{
    const Bytes good = MakeIdentity(u"Acme/Sample Saver");
    for (std::size_t i = 0; i < good.size(); ++i) {
        Bytes bad = good;
        bad[i] ^= 0x01;
        EXPECT_FALSE(ValidateIdentity(bad).has_value()) << "byte " << i;
    }
}

// A resource whose digest matches but that has no room for a text, or whose
// text runs into the reserved bytes.
TEST(Identity, ShapeRules)
{
    auto withDigest = [](Bytes body) {
        PackageDigest d = ComputePackageDigest(body);
        body.insert(body.end(), d.begin(), d.end());
        return body;
    };
    EXPECT_FALSE(ValidateIdentity({}).has_value());
    EXPECT_FALSE(ValidateIdentity(withDigest(Bytes(16, 0))).has_value()) << "32 bytes";
    EXPECT_FALSE(ValidateIdentity(withDigest(Bytes(17, 0))).has_value()) << "no whole text unit";

    EXPECT_EQ(ValidateIdentity(withDigest(Bytes(18, 0))), std::u16string()) << "empty text";
    Bytes noNul = Text("AB");  // "\u4241" then the reserved bytes: no NUL in the text area
    noNul.insert(noNul.end(), 16, 0);
    EXPECT_FALSE(ValidateIdentity(withDigest(noNul)).has_value());

    Bytes oddText = {'A', 0, 0, 0, 'x'};  // "A", NUL, then one odd byte before the reserved bytes
    oddText.insert(oddText.end(), 16, 0xEE);
    EXPECT_EQ(ValidateIdentity(withDigest(oddText)), u"A");
}

} // namespace
