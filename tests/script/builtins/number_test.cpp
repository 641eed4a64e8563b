// Number and Boolean as scripts see them: conversions to text, the constants,
// format, and the class calls.
#include "tests/script/builtins/script_test.h"

namespace zelph::test {
namespace {

using NumberTest = ScriptTest;

// An integer with an integer radix of 2 to 36 is written in that radix, negatives as 64-bit two's
// complement, so -1 in 16 is sixteen f's. Radix 10 or none keeps the sign, and radixes 1 and 37
// fall back to 10. Float receivers ignore the radix and print six significant digits with a
// three-digit exponent.
TEST_F(NumberTest, ToStringWritesRadixesAndTheFloatFormat)
{
    const ScriptCase cases[] = {
        {"(255).toString(16);", "\"ff\""},
        {"x = 16.0; (255).toString(x);", "\"255\""},  // a float-typed radix is ignored
        {"(-255).toString(2);", "\"1111111111111111111111111111111111111111111111111111111100000001\""},
        {"(-1).toString(16);", "\"ffffffffffffffff\""},
        {"(-255).toString(10) + (-255).toString();", "\"-255-255\""},
        {"(35).toString(36) + (7).toString(1) + (7).toString(37);", "\"z77\""},  // radix out of range: 10
        {"(2.5).toString(2);", "\"2.5\""},
        {"1 / 3 + '';", "\"0.333333\""},
        {"123456789.5 + '';", "\"1.23457e+008\""},
        {"'' + 1e21 + ' ' + 1e-5 + ' ' + 0.0001;", "\"1e+021 1e-005 0.0001\""},
        {"'' + 1 / 0 + ' ' + -1 / 0 + ' ' + (0 / 0);", "\"1.#INF -1.#INF NaN\""},
        {"Number.toString();", "\"[type Function]\""},
        {"Number.valueOf() == Number;", "true"},
        {"(7).valueOf();", "7"},
    };
    Check(cases);
}

// MIN_VALUE is the smallest normal double. The constants read the same through the class or any
// number, and an assignment leaves them unchanged. An unknown name warns and gives undefined.
TEST_F(NumberTest, ConstantsAreReadOnlyOnTheClassAndOnNumbers)
{
    const ScriptCase cases[] = {
        {"Number.MIN_VALUE;", "2.2250738585072014e-308f"},
        {"Number.MAX_VALUE;", "1.7976931348623157e+308f"},
        {"Number.MAX_VALUE = 1; Number.MAX_VALUE;", "1.7976931348623157e+308f"},
        {"(5).MIN_VALUE;", "2.2250738585072014e-308f"},
        {"Number.NaN;", "NaN"},
        {"Number.NEGATIVE_INFINITY + ' ' + Number.POSITIVE_INFINITY;", "\"-1.#INF 1.#INF\""},
        {"Number.other;", "undefined", "Warning: using undefined property \"other\"\r\n"},
    };
    Check(cases);
}

// Number converts its argument: no argument gives 0 and bad text gives NaN. new Number gives the
// same primitive. Boolean is false here only for the empty string, zero, NaN, null and a missing
// argument, so 'false' and {} are true. The last script touches p twice and two warnings appear.
TEST_F(NumberTest, ClassCallsMakePrimitives)
{
    const ScriptCase cases[] = {
        {"Number('12');", "12"},
        {"Number(' 2.5 ');", "2.5f"},
        {"Number();", "0"},
        {"Number('x');", "NaN"},
        {"new Number(5);", "5"},
        {"typeof new Number(5);", "\"number\""},
        {"Boolean('') + ' ' + Boolean('false') + ' ' + Boolean() + ' ' + Boolean(0.5);", "\"false true false true\""},
        {"new Boolean(0);", "false"},
        {"Boolean(0 / 0) + ' ' + Boolean(null) + ' ' + Boolean({});", "\"false false true\""},
        {"true.toString() + false.toString() + Boolean.toString();", "\"truefalse[type Function]\""},
        {"Boolean.valueOf() == Boolean;", "true"},
        // A boolean has no property object: the write is lost.
        {"b = true; b.p = 1; b.p;", "undefined",
         "Warning: using undefined property \"p\"\r\nWarning: using undefined property \"p\"\r\n"},
    };
    Check(cases);
}

// format never hands the script's format to the C library: one conversion
// that fits the receiver, else ToString of the receiver.
TEST_F(NumberTest, FormatWritesOneFittingConversion)
{
    // %d of 4294967297 = 2^32 + 1 writes 1, and %hd of 70000 writes 70000 - 65536 = 4464. %.0f
    // rounds 2.5 and 3.5 to 2 and 4. %.0d writes nothing for 0, and %08.3d pads with spaces. %lf,
    // %Lg and %llf fit floats; %hhd does not fit.
    const ScriptCase cases[] = {
        {"(3.14159).format('%.2f');", "\"3.14\""},
        {"(42).format('%05d');", "\"00042\""},
        {"(42).format('x=%d%%!');", "\"x=42%!\""},
        {"(42).format('%-5d|') + (42).format('%5d|') + (42).format('%+d') + (42).format('% d');",
         "\"42   |   42|+42 42\""},
        {"(42).format('%.4d') + ' ' + (0).format('%.0d') + '|' + (42).format('%08.3d');", "\"0042 |     042\""},
        // Without a 64-bit length modifier the low 32 bits are written.
        {"(4294967297).format('%d') + ' ' + (4294967297).format('%lld') + ' ' + (4294967297).format('%I64d');",
         "\"1 4294967297 4294967297\""},
        {"(-1).format('%u') + ' ' + (-1).format('%x') + ' ' + (-1).format('%llX');",
         "\"4294967295 ffffffff FFFFFFFFFFFFFFFF\""},
        {"(255).format('%#x') + ' ' + (255).format('%#o') + ' ' + (0).format('%#x') + ' ' + (-8).format('%ld');",
         "\"0xff 0377 0 -8\""},
        {"(3.14159).format('%e') + ' ' + (1e-10).format('%G') + ' ' + (1234567.0).format('%g');",
         "\"3.141590e+000 1E-010 1.23457e+006\""},
        {"(2.5).format('%g') + ' ' + (100000.0).format('%g') + ' ' + (0.0001).format('%g') + ' ' + (2.5).format('%#g');",
         "\"2.5 100000 0.0001 2.50000\""},
        {"(3.0).format('%#.0f') + ' ' + (3.0).format('%.0e') + ' ' + (2.5).format('%.0f') + ' ' + (3.5).format('%.0f');",
         "\"3. 3e+000 2 4\""},
        {"(-3.14159).format('%010.2f') + '|' + (3.14159).format('%-8.1f') + '|' + (3.14159).format('%+.1f');",
         "\"-000003.14|3.1     |+3.1\""},
        {"(-0.0).format('%.1f') + ' ' + (1 / 0).format('%f') + ' ' + (-1 / 0).format('%8.2f');", "\"-0.0 1.#INF  -1.#INF\""},
        {"(0 / 0).format('%d');", "\"NaN\""},
        // Formats that do not fit give ToString of the receiver.
        {"(42).format('%f') + ' ' + (2.5).format('%d') + ' ' + (42).format('%s') + ' ' + (42).format('%n');",
         "\"42 2.5 42 42\""},
        {"(42).format('%d %d') + ' ' + (42).format('%*d') + ' ' + (42).format('abc') + ' ' + (42).format('%%');",
         "\"42 42 42 42\""},
        {"(70000).format('%hd') + ' ' + (-1).format('%hu') + ' ' + (-1).format('%I32d') + ' ' + (-1).format('%qu');",
         "\"4464 65535 -1 18446744073709551615\""},
        {"(2.5).format('%lf') + ' ' + (2.5).format('%Lg') + ' ' + (2.5).format('%llf') + ' ' + (42).format('%Ld');",
         "\"2.500000 2.5 2.5 42\""},
        {"(42).format('%') + ' ' + (42).format('%5') + ' ' + (42).format('%-') + ' ' + (42).format('%hhd');",
         "\"42 42 42 42\""},
        {"(42).format(7) + ' ' + (42).format() + ' ' + (1e21).format();", "\"42 42 1e+021\""},
        // Widths and precisions stay within 255 characters.
        {"(42).format('%300d').length;", "255"},
        {"(1e308).format('%.400f').length + ' ' + (1e308).format('%.400f').substring(0, 5);", "\"255 10000\""},
        {"(42).format('%99999999999999999999d').length;", "255"},
        {"(1.5).format('%.99999999999e').length;", "255"},
    };
    Check(cases);
}

} // namespace
} // namespace zelph::test
