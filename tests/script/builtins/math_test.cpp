// Math as scripts see it: the functions over doubles, pow's and round's
// integer results, the constants and the shared random generator.
#include "tests/script/builtins/script_test.h"

#include "script/builtins/math_random.h"

namespace zelph::test {
namespace {

using MathTest = ScriptTest;

TEST_F(MathTest, FunctionsGiveFloatsAndNaNForMissingOrNonNumbers)
{
    const ScriptCase cases[] = {
        {"Math.abs(-3);", "3f"},
        {"Math.floor(2) + ' ' + Math.floor(-2.5) + ' ' + Math.ceil(2.1) + ' ' + Math.abs('-4');", "\"2 -3 3 4\""},
        {"Math.sqrt(2);", "1.4142135623730951f"},
        {"Math.sqrt(-1) + ' ' + Math.log(0);", "\"-1.#IND -1.#INF\""},  // passed through as floats
        // NaN results print the same on every target.
        {"Math.log(-1) + ' ' + Math.acos(2) + ' ' + Math.asin(-2) + ' ' + Math.pow(-8, 1 / 3) + ' ' + Math.sin(1 / 0);",
         "\"-1.#IND -1.#IND -1.#IND -1.#IND -1.#IND\""},
        {"Math.sin(0) + Math.cos(0) + Math.tan(0) + Math.exp(0) + Math.atan(0);", "2f"},
        {"Math.acos(1) + Math.asin(0);", "0f"},
        {"Math.sqrt();", "NaN"},
        {"Math.sqrt('x');", "NaN"},
        {"Math.atan2(1);", "NaN"},
        {"Math.atan2(1, 1) * 4;", "3.141592653589793f"},
        {"Math.max();", "NaN"},
        {"Math.min();", "NaN"},
        {"Math.max(1, 'x');", "NaN"},
        {"Math.max(1, 3, 2);", "3f"},
        {"Math.min(4, -1, 2) + ' ' + Math.max('7', 5);", "\"-1 7\""},
        {"Math.toString();", "\"[object Math]\""},
        {"Math.other(1);", "undefined", "Warning: unknown method \"other\"\r\n"},
    };
    Check(cases);
}

TEST_F(MathTest, PowAndRoundGiveIntegersByTheirRules)
{
    const ScriptCase cases[] = {
        {"Math.pow(2, 10);", "1024"},
        {"Math.pow(3, 2);", "9"},
        {"Math.pow(3.0, 2);", "9f"},  // a float-typed base
        // Only integer-typed arguments give an integer, not values that convert to one.
        {"Math.pow('2', 3);", "8f"},
        {"Math.pow(2, '3');", "8f"},
        {"Math.pow(true, 2);", "1f"},
        {"Math.pow(2, 0.5);", "1.4142135623730951f"},
        {"Math.pow(2, -1);", "0"},  // truncated toward zero
        {"Math.pow(-2, 3);", "-8"},
        {"Math.pow(2, 53);", "9007199254740992f"},  // not below 2^53: a float
        {"Math.pow(2, 52);", "4503599627370496"},
        {"Math.pow(2);", "NaN"},
        {"Math.pow(2, 'x');", "NaN"},
        {"Math.round(2.5) + ' ' + Math.round(-2.5) + ' ' + Math.round(-0.5) + ' ' + Math.round(2.4);",
         "\"3 -2 0 2\""},
        {"Math.round(3000000000);", "-1294967296"},  // the low 32 bits, signed
        {"Math.round(1 / 0);", "inff"},
        {"Math.round(-1 / 0);", "-inff"},
        {"Math.round();", "NaN"},
        {"Math.round(1e300);", "0"},
    };
    Check(cases);
}

TEST_F(MathTest, ConstantsAreReadOnly)
{
    const ScriptCase cases[] = {
        {"Math.PI;", "3.141592653589793f"},
        {"Math.PI = 3; Math.PI;", "3.141592653589793f"},
        {"Math.E + ' ' + Math.LN10 + ' ' + Math.LN2;", "\"2.71828 2.30259 0.693147\""},
        {"Math.LOG10E * Math.LN10 + Math.LOG2E * Math.LN2;", "2f"},
        {"Math.SQRT2 * Math.SQRT1_2;", "1.0000000000000002f"},
    };
    Check(cases);
}

TEST_F(MathTest, MathIsNeitherCalledNorConstructed)
{
    const ScriptCase cases[] = {
        {"Math();", "undefined", "Warning: call a undefined function\r\n"},
        {"new Math() == Math;", "true", "Warning: invalid constructor\r\n"},
    };
    Check(cases);
}

// The generator is the 48-bit one of drand48: seeded with 0 it gives the
// values drand48() gives after srand48(0).
TEST_F(MathTest, RandomFollowsThe48BitGenerator)
{
    SeedMathRandom(0);
    EXPECT_EQ(Run("Math.random();"), "0.17082803610628972f");
    EXPECT_EQ(Run("Math.random();"), "0.7499019804849638f");
    EXPECT_EQ(Run("Math.random();"), "0.09637165562356742f");
    SeedMathRandom(1234567);
    EXPECT_EQ(Run("Math.random();"), "0.9646303857016427f");
    // Values stay in [0, 1).
    EXPECT_EQ(Run("ok = true; for (i = 0; i < 10000; i++) { r = Math.random(); if (r < 0 || r >= 1) ok = false; } ok;"),
              "true");
}

} // namespace
} // namespace zelph::test
