// The global values and functions as scripts see them.
#include "tests/script/builtins/script_test.h"

namespace zelph::test {
namespace {

using GlobalValuesTest = ScriptTest;
using GlobalParseIntTest = ScriptTest;
using GlobalParseFloatTest = ScriptTest;
using GlobalNumberTestsTest = ScriptTest;
using GlobalEscapeTest = ScriptTest;
using GlobalUriTest = ScriptTest;
using GlobalTraceTest = ScriptTest;

// The text a failing URI function writes, one CR LF line per failure; cases expect it as their
// third field.
const char* const kInvalidUri = "Invalid URI string\r\n";

// NaN and Infinity are floats: Infinity prints with the f suffix and equals 1 / 0, and NaN is
// unequal to itself. typeof of a builtin function gives object.
TEST_F(GlobalValuesTest, NaNAndInfinity)
{
    const ScriptCase cases[] = {
        {"NaN;", "NaN"},
        {"typeof NaN;", "\"number\""},
        {"NaN == NaN;", "false"},
        {"Infinity;", "inff"},
        {"-Infinity;", "-inff"},
        {"Infinity == 1 / 0;", "true"},
        {"Infinity > 1.7976931348623157e308;", "true"},
        {"typeof parseInt + ' ' + typeof encodeURIComponent;", "\"object object\""},
    };
    Check(cases);
}

// Without a radix, 0x or 0X selects 16 and a leading 0 selects 8, so '010' gives 8 and '08' stops
// at the 8 and gives 0. Spaces may come before and after the sign, as '- 7' shows. The scan ends
// at the first non-digit, so '1.9' and '1e5' give 1.
TEST_F(GlobalParseIntTest, AutomaticRadix)
{
    // An empty text, a lone sign, a bare 0x and a missing argument all give NaN; an undefined
    // radix counts as none.
    const ScriptCase cases[] = {
        {"parseInt('0x1F');", "31"},
        {"parseInt('0X1f');", "31"},
        {"parseInt('010');", "8"},
        {"parseInt('08');", "0"},
        {"parseInt('0');", "0"},
        {"parseInt('- 7');", "-7"},
        {"parseInt(' \\t+42');", "42"},
        {"parseInt('-0x10');", "-16"},
        {"parseInt('12abc');", "12"},
        {"parseInt('1.9');", "1"},
        {"parseInt('1e5');", "1"},
        {"parseInt('abc');", "NaN"},
        {"parseInt('0x');", "NaN"},
        {"parseInt('');", "NaN"},
        {"parseInt('+');", "NaN"},
        {"parseInt();", "NaN"},
        {"parseInt(3.9);", "3"},          // through its text "3.9"
        {"parseInt(null);", "NaN"},       // "undefined"
        {"parseInt('12', undefined);", "12"},
    };
    Check(cases);
}

// Radixes 2 to 36 read letters of either case, so 'Zz' in 36 is 35 * 36 + 35 = 1295. Radix 16
// still skips 0x, while 10 and 8 stop at the x. Radix 0 is automatic, so '077' reads as octal 63.
// Above 36, 'zz' in 37 is 35 * 37 + 35 = 1330. Negative radixes give NaN, and radix 1 accepts only
// zeros.
TEST_F(GlobalParseIntTest, GivenRadix)
{
    // The radix converts first: 4294967312 is 2^32 + 16, whose low 32 bits give 16; 8.9 truncates
    // to 8; NaN truncates to 0, so '0x10' takes the automatic prefix; true becomes radix 1.
    const ScriptCase cases[] = {
        {"parseInt('ff', 16);", "255"},
        {"parseInt('0xff', 16);", "255"},
        {"parseInt('0x1F', 10);", "0"},
        {"parseInt('0x10', 8);", "0"},
        {"parseInt('11', 2);", "3"},
        {"parseInt('12', 2);", "1"},
        {"parseInt('2', 2);", "NaN"},
        {"parseInt('z', 36);", "35"},
        {"parseInt('Zz', 36);", "1295"},
        {"parseInt('777', 8);", "511"},
        {"parseInt('077', 0);", "63"},
        // radixes above 36 take every letter and stop at anything else
        {"parseInt('zz', 37);", "1330"},
        {"parseInt('z!1', 1000);", "35"},
        {"parseInt('5', -10);", "NaN"},
        {"parseInt('000', 1);", "0"},
        {"parseInt('1', 1);", "NaN"},
        // integers by their low 32 bits, other values through ToNumber truncated
        {"parseInt('ff', 4294967312);", "255"},
        {"parseInt('10', 8.9);", "8"},
        {"parseInt('10', '16');", "16"},
        {"parseInt('0x10', NaN);", "16"},
        {"parseInt('10', Infinity);", "10"},
        {"parseInt('10', true);", "NaN"},  // radix 1
    };
    Check(cases);
}

// Results stay integers up to 2^63 - 1. A magnitude of 2^63 gives a float, even for -2^63, which
// would fit a signed 64-bit integer. A text of several hundred digits exceeds the largest double
// and gives inff.
TEST_F(GlobalParseIntTest, BeyondSixtyThreeBitsIsAFloat)
{
    const ScriptCase cases[] = {
        {"parseInt('9223372036854775807');", "9223372036854775807"},
        {"parseInt('-9223372036854775807');", "-9223372036854775807"},
        {"parseInt('9223372036854775808');", "9223372036854775808f"},
        {"parseInt('-9223372036854775808');", "-9223372036854775808f"},
        {"parseInt('7fffffffffffffff', 16);", "9223372036854775807"},
        {"parseInt('-0x8000000000000000');", "-9223372036854775808f"},
        // decimal digits correctly rounded (accumulating would give ...448640)
        {"parseInt('67515448340910453820');", "67515448340910456832f"},
        {"parseInt('123456789012345678901234567890');", "1.2345678901234568e+29f"},
        {"parseInt('1' + '0000000000000000000000000000000000000000000000000000000000'"
         " + '0000000000000000000000000000000000000000000000000000000000000000000000'"
         " + '0000000000000000000000000000000000000000000000000000000000000000000000'"
         " + '0000000000000000000000000000000000000000000000000000000000000000000000'"
         " + '0000000000000000000000000000000000000000000000000000000000000000000000');",
         "inff"},
    };
    Check(cases);
}

// With radix 2, 8, 16 or 32 the expected value is the exact one rounded once. At 2^64 one unit in
// the last place is 2^12 = 4096. Adding 2^11 = 0x800 is exactly half way and rounds down to the
// even 2^64. 3 * 2^11 rounds up to 2^64 + 8192, and one bit past half rounds up to 2^64 + 4096.
TEST_F(GlobalParseIntTest, PowerOfTwoRadixRoundsTiesToEven)
{
    // At 2^70 the unit is 2^18, so 2^17 is again half way, and one more low bit moves the result
    // up by 2^18.
    const ScriptCase cases[] = {
        // 2^64 + 2^11: exactly half way, the even neighbour 2^64
        {"parseInt('10000000000000800', 16);", "18446744073709551616f"},
        {"parseInt('2000000000000000004000', 8);", "18446744073709551616f"},
        {"parseInt('g000000000200', 32);", "18446744073709551616f"},
        {"parseInt('1000000000000000000000000000000000000000000000000000010000000000"
         "0', 2);",
         "18446744073709551616f"},
        // 2^64 + 3 * 2^11: half way, the even neighbour above
        {"parseInt('10000000000001800', 16);", "18446744073709559808f"},
        {"parseInt('2000000000000000014000', 8);", "18446744073709559808f"},
        // just above half way
        {"parseInt('10000000000000801', 16);", "18446744073709555712f"},
        {"parseInt('-10000000000000801', 16);", "-18446744073709555712f"},
        // 2^70 + 2^17, and with a last bit beyond the first 64 that breaks the tie
        {"parseInt('400000000000020000', 16);", "1180591620717411303424f"},
        {"parseInt('400000000000020001', 16);", "1180591620717411565568f"},
        {"parseInt('ffffffffffffffff', 16);", "18446744073709551616f"},
    };
    Check(cases);
}

// Other radixes multiply the running double by the radix and add each digit, rounding at every
// step. Long texts therefore drift from the correctly rounded values.
TEST_F(GlobalParseIntTest, OtherRadixesAccumulateDigitByDigit)
{
    const ScriptCase cases[] = {
        // the correctly rounded values would be 4245966626619697659904 and
        // 1806921895456778223616
        {"parseInt('ow2v3kqbbxf1dz', 36);", "4.245966626619697e+21f"},
        {"parseInt('121111212112212112212112122122221212212212112', 3);", "1806921895456777699328f"},
        {"parseInt('zzzzzzzzzzzzzz', 36);", "6.140942214464815e+21f"},
    };
    Check(cases);
}

// t's toString runs before r's valueOf, so the log reads 'tv'. Radix 0 then lets the automatic
// prefix read '0xff' as 255.
TEST_F(GlobalParseIntTest, ArgumentsConvertInOrderThroughScripts)
{
    const ScriptCase cases[] = {
        {"s = ''; t = {}; t.toString = function () { s += 't'; return '0x' + 'ff'; };"
         " r = {}; r.valueOf = function () { s += 'v'; return 0; }; n = parseInt(t, r); s + n;",
         "\"tv255\""},
    };
    Check(cases);
}

// The whole argument goes through the general number conversion, not a decimal scan. '010' and
// '0x10' keep their prefixes, 'd' marks an exponent, 'Infinity' is not read, and trailing text is
// dropped. An empty string gives 0f, but a missing argument gives NaN.
TEST_F(GlobalParseFloatTest, WholeTextConversion)
{
    const ScriptCase cases[] = {
        {"parseFloat('3.25');", "3.25f"},
        {"parseFloat('  7  ');", "7f"},
        {"parseFloat('12px');", "12f"},
        {"parseFloat('1.5e1x');", "15f"},
        {"parseFloat('.5');", "0.5f"},
        {"parseFloat('-.5e-1');", "-0.05f"},
        {"parseFloat('1d2');", "100f"},
        {"parseFloat('010');", "8f"},  // not a prefix scan: the conversion's rules
        {"parseFloat('0x10');", "16f"},
        {"parseFloat('1e999');", "inff"},
        {"parseFloat('9223372036854775808');", "9223372036854775808f"},
        {"parseFloat('abc');", "NaN"},
        {"parseFloat('Infinity');", "NaN"},
        {"parseFloat('');", "0f"},
        {"parseFloat();", "NaN"},
        {"parseFloat(5);", "5f"},
        {"parseFloat(1 / 3) == 1 / 3;", "true"},
        {"parseFloat(NaN);", "NaN"},
        {"parseFloat(true);", "1f"},
        {"o = {}; o.valueOf = function () { return 4; }; parseFloat(o);", "4f"},
    };
    Check(cases);
}

// With no argument the result is undefined, not false. Other values convert first: '', null, true
// and [] become numbers, while 'abc', undefined and {} become NaN.
TEST_F(GlobalNumberTestsTest, IsNaN)
{
    const ScriptCase cases[] = {
        {"isNaN();", "undefined"},
        {"isNaN(NaN);", "true"},
        {"isNaN(0 / 0);", "true"},
        {"isNaN(1);", "false"},
        {"isNaN(1.5);", "false"},
        {"isNaN(Infinity);", "false"},
        {"isNaN(Infinity - Infinity);", "false"},  // a float, whatever its bits
        {"isNaN('abc');", "true"},
        {"isNaN('12');", "false"},
        {"isNaN('');", "false"},
        {"isNaN(undefined);", "true"},
        {"isNaN(null);", "false"},
        {"isNaN(true);", "false"},
        {"isNaN([]);", "false"},
        {"isNaN({});", "true"},
    };
    Check(cases);
}

// No argument gives undefined, as with isNaN. '1e999' overflows to infinity and fails. null
// converts to a finite number, but undefined does not.
TEST_F(GlobalNumberTestsTest, IsFinite)
{
    const ScriptCase cases[] = {
        {"isFinite();", "undefined"},
        {"isFinite(1);", "true"},
        {"isFinite(9223372036854775807);", "true"},
        {"isFinite(1.5);", "true"},
        {"isFinite(Infinity);", "false"},
        {"isFinite(-Infinity);", "false"},
        {"isFinite(NaN);", "false"},
        {"isFinite(Infinity - Infinity);", "true"},  // a float that is not infinite
        {"isFinite('1e999');", "false"},
        {"isFinite('-1e999');", "false"},
        {"isFinite('12');", "true"},
        {"isFinite('abc');", "false"},
        {"isFinite(undefined);", "false"},
        {"isFinite(null);", "true"},
    };
    Check(cases);
}

// Letters, digits and @*_+-./ pass through. Other units below 256 become %XX in upper-case hex,
// and larger ones become %uXXXX. A missing argument gives the empty string, null escapes as the
// text 'undefined', and objects go through toString.
TEST_F(GlobalEscapeTest, Escape)
{
    const ScriptCase cases[] = {
        {"escape('a b\\u00e9' + unescape('%u20AC'));", "\"a%20b%E9%u20AC\""},
        {"escape('ABCXYZabcxyz0189@*_+-./');", "\"ABCXYZabcxyz0189@*_+-./\""},
        {"escape('~!\\'()%\\n');", "\"%7E%21%27%28%29%25%0A\""},
        {"escape(unescape('%7F%80%FF%u0100%uabcd%uFFFF'));", "\"%7F%80%FF%u0100%uABCD%uFFFF\""},
        {"escape(unescape('a%00b'));", "\"a\\u0000b\""},  // a zero unit stays as it is
        {"escape('');", "\"\""},
        {"escape();", "\"\""},
        {"escape(12.5);", "\"12.5\""},
        {"escape(null);", "\"undefined\""},
        {"o = {}; o.toString = function () { return 'a&b'; }; escape(o);", "\"a%26b\""},
    };
    Check(cases);
}

// Only %XX and %uXXXX with a lower-case u and four hex digits decode. Anything else stays as
// written, and scanning resumes after its percent sign, so '%%41' gives '%A'. A missing argument
// gives undefined, unlike escape.
TEST_F(GlobalEscapeTest, Unescape)
{
    const ScriptCase cases[] = {
        {"unescape('%u20AC%4');", "\"\\u20AC%4\""},
        {"unescape('%41%62%u0063%u00e9');", "\"Abc\\u00E9\""},
        {"unescape('%uD83D%uDE00');", "\"\\uD83D\\uDE00\""},
        {"unescape('%u1234');", "\"\\u1234\""},
        {"unescape('%u123');", "\"%u123\""},
        {"unescape('%u12G4');", "\"%u12G4\""},
        {"unescape('%U0041');", "\"%U0041\""},
        {"unescape('%u0041%');", "\"A%\""},
        {"unescape('%%41');", "\"%A\""},
        {"unescape('%zz%4g%');", "\"%zz%4g%\""},
        {"unescape('%2541');", "\"%41\""},  // one pass only
        {"unescape('');", "\"\""},
        {"unescape();", "undefined"},
        {"unescape(5);", "\"5\""},
        {"s = 'x y\\u00ff' + unescape('%u0100%uFFFF%00'); unescape(escape(s)) == s;", "true"},
    };
    Check(cases);
}

// encodeURI keeps ;/?:@&=+$,# where encodeURIComponent escapes them. Both keep letters, digits and
// -_.!~*'() and write everything else as upper-case UTF-8 bytes: U+07FF takes two bytes, U+0800
// takes three and a surrogate pair takes four. A missing argument gives undefined.
TEST_F(GlobalUriTest, Encode)
{
    const ScriptCase cases[] = {
        {"encodeURIComponent('a b/\\u00e9');", "\"a%20b%2F%C3%A9\""},
        {"encodeURI('a b/\\u00e9');", "\"a%20b/%C3%A9\""},
        {"encodeURI(';/?:@&=+$,#');", "\";/?:@&=+$,#\""},
        {"encodeURIComponent(';/?:@&=+$,#');", "\"%3B%2F%3F%3A%40%26%3D%2B%24%2C%23\""},
        {"encodeURIComponent('AZaz09-_.!~*\\'()');", "\"AZaz09-_.!~*'()\""},
        {"encodeURI('%\"<>\\\\^`{|}\\x7f');", "\"%25%22%3C%3E%5C%5E%60%7B%7C%7D%7F\""},
        // UTF-8 of one to four bytes
        {"encodeURIComponent(unescape('%u07FF%u0800%u20AC%uFFFF'));",
         "\"%DF%BF%E0%A0%80%E2%82%AC%EF%BF%BF\""},
        {"encodeURI(unescape('%uD83D%uDE00'));", "\"%F0%9F%98%80\""},
        {"encodeURI(unescape('%uD800%uDC00%uDBFF%uDFFF'));", "\"%F0%90%80%80%F4%8F%BF%BF\""},
        {"encodeURIComponent(unescape('a%00b'));", "\"a\\u0000b\""},
        {"encodeURI('');", "\"\""},
        {"encodeURI(12);", "\"12\""},
        {"encodeURI();", "undefined"},
        {"encodeURIComponent();", "undefined"},
    };
    Check(cases);
}

// These cases fail: a low surrogate with no high one before it, a high one at the end or followed
// by anything but a low one, and a pair in reverse order. Each failing call yields undefined.
TEST_F(GlobalUriTest, LoneSurrogatesAreErrors)
{
    const ScriptCase cases[] = {
        {"encodeURI(unescape('%uDC00'));", "undefined", kInvalidUri},
        {"encodeURIComponent(unescape('a%uDFFFb'));", "undefined", kInvalidUri},
        {"encodeURI(unescape('a%uD800'));", "undefined", kInvalidUri},
        {"encodeURI(unescape('%uD800a'));", "undefined", kInvalidUri},
        {"encodeURI(unescape('%uD800%uD800%uDC00'));", "undefined", kInvalidUri},
        {"encodeURI(unescape('%uDC00%uD800'));", "undefined", kInvalidUri},
        // no exception reaches the script; each failing call writes its line
        {"try { r = [encodeURI(unescape('%uDC00'))]; } catch (e) { r = e; } r;", "[undefined]",
         kInvalidUri},
        {"encodeURI(unescape('%uDC00')); encodeURIComponent(unescape('%uD800')); 1;", "1",
         "Invalid URI string\r\nInvalid URI string\r\n"},
    };
    Check(cases);
}

// decodeURI leaves reserved escapes such as %2F, while decodeURIComponent decodes them. Both
// accept lower-case hex and leave '+' alone. Four-byte sequences become a surrogate pair, and a
// three-byte surrogate yields that lone unit. %C0%AF is an overlong '/', and %F8%80%80%81%81 is a
// five-byte 'A'.
TEST_F(GlobalUriTest, Decode)
{
    const ScriptCase cases[] = {
        {"decodeURI('%2F%41');", "\"%2FA\""},
        {"decodeURIComponent('%2F%41');", "\"/A\""},
        {"decodeURIComponent('%C3%A9%c3%a9');", "\"\\u00E9\\u00E9\""},
        {"decodeURI('a b\\u00e9+');", "\"a b\\u00E9+\""},
        {"decodeURIComponent('%E2%82%AC');", "\"\\u20AC\""},
        {"decodeURIComponent('%F0%9F%98%80');", "\"\\uD83D\\uDE00\""},
        {"decodeURIComponent('%F4%8F%BF%BF');", "\"\\uDBFF\\uDFFF\""},
        // sequences are read by their lead byte, overlong forms included
        {"decodeURIComponent('%C0%AF%F8%80%80%81%81');", "\"/A\""},
        {"decodeURIComponent('%ED%A0%80');", "\"\\uD800\""},
        {"decodeURI();", "undefined"},
        {"decodeURIComponent();", "undefined"},
        {"decodeURI(5);", "\"5\""},
    };
    Check(cases);
}

// decodeURI tests the decoded character, so a reserved escape keeps its written case (%2f) and an
// overlong '/' stays whole. %25 is not reserved and decodes. %C0%80 is an overlong zero and also
// stays.
TEST_F(GlobalUriTest, DecodeURIKeepsReservedEscapes)
{
    const ScriptCase cases[] = {
        {"decodeURI('%3B%2f%3F%3A%40%26%3D%2B%24%2C%23');", "\"%3B%2f%3F%3A%40%26%3D%2B%24%2C%23\""},
        {"decodeURIComponent('%3B%2f%3F%3A%40%26%3D%2B%24%2C%23');", "\";/?:@&=+$,#\""},
        {"decodeURI('%25%20%7E%41');", "\"% ~A\""},
        {"decodeURI('x%C0%AFy');", "\"x%C0%AFy\""},  // an overlong "/" stays as written
        // a decoded zero stays as written in both
        {"decodeURI('a%00b');", "\"a%00b\""},
        {"decodeURIComponent('a%00b');", "\"a%00b\""},
        {"decodeURIComponent('%C0%80');", "\"%C0%80\""},
    };
    Check(cases);
}

// These all fail: a percent sign without two hex digits, a lead byte that is a continuation byte
// or 0xFE or 0xFF, a sequence cut short or broken by a byte outside 0x80 to 0xBF, and a value
// above U+10FFFF. For example, %F8%88%80%80%80 gives 0x200000.
TEST_F(GlobalUriTest, MalformedEscapesAreErrors)
{
    const ScriptCase cases[] = {
        {"decodeURIComponent('%E9');", "undefined", kInvalidUri},
        {"decodeURIComponent('%');", "undefined", kInvalidUri},
        {"decodeURIComponent('a%4');", "undefined", kInvalidUri},
        {"decodeURI('%G1');", "undefined", kInvalidUri},
        {"decodeURI('%80');", "undefined", kInvalidUri},        // a continuation byte first
        {"decodeURI('%BF%41');", "undefined", kInvalidUri},
        {"decodeURI('%FE%80%80%80%80%80%80');", "undefined", kInvalidUri},  // seven bytes
        {"decodeURI('%FF');", "undefined", kInvalidUri},
        {"decodeURI('%C3');", "undefined", kInvalidUri},        // the sequence ends early
        {"decodeURI('%C3A9');", "undefined", kInvalidUri},
        {"decodeURI('%C3%41');", "undefined", kInvalidUri},     // not a continuation byte
        {"decodeURI('%E2%82%C0');", "undefined", kInvalidUri},
        {"decodeURI('%E2%82%A');", "undefined", kInvalidUri},
        {"decodeURI('%F4%90%80%80');", "undefined", kInvalidUri},  // above U+10FFFF
        {"decodeURI('%F8%88%80%80%80');", "undefined", kInvalidUri},
        {"try { r = [decodeURI('%')]; } catch (e) { r = e; } r;", "[undefined]", kInvalidUri},
    };
    Check(cases);
}

// Each decoder undoes its own encoder. The mixed pair leaves %2F, because decodeURI keeps reserved
// escapes.
TEST_F(GlobalUriTest, RoundTrips)
{
    const ScriptCase cases[] = {
        {"s = 'a b;/?:@&=+$,#%\\u00e9' + unescape('%u20AC%uD83D%uDE00%uFFFF%u0800');"
         " decodeURIComponent(encodeURIComponent(s)) == s && decodeURI(encodeURI(s)) == s;",
         "true"},
        {"encodeURIComponent(decodeURIComponent('%F0%9F%98%80%C3%A9'));", "\"%F0%9F%98%80%C3%A9\""},
        {"decodeURI(encodeURIComponent('a/b'));", "\"a%2Fb\""},
    };
    Check(cases);
}

// trace writes its arguments' text with no separator, then CR LF, and returns undefined. null
// writes 'undefined', an array joins with commas, and no arguments give an empty line.
TEST_F(GlobalTraceTest, WritesArgumentsAsOneLine)
{
    const ScriptCase cases[] = {
        {"trace('a', 1, 2.5, true, null, NaN, 1e21);", "undefined", "a12.5trueundefinedNaN1e+021\r\n"},
        {"trace();", "undefined", "\r\n"},
        {"trace('x'); trace('y', 'z'); 0;", "0", "x\r\nyz\r\n"},
        {"o = {}; o.toString = function () { return 'obj'; }; trace(o, [1, 2]);", "undefined", "obj1,2\r\n"},
        // the ANSI code page: e-acute and the euro sign, and "?" for what it lacks
        {"trace('\xE9', unescape('%u20AC%u4E00'));", "undefined", "\xE9\x80?\r\n"},
    };
    Check(cases);
}

// With no trace destination, neither trace nor a failing decodeURI writes anything, and the script
// still reaches its result.
TEST_F(GlobalTraceTest, NothingWithoutATraceOutput)
{
    ctx->traceFile = nullptr;
    EXPECT_EQ(Run("trace('lost'); decodeURI('%'); 7;"), "7");
    EXPECT_EQ(TakeTrace(), "");
}

} // namespace
} // namespace zelph::test
