/*
 * Checks the VM's binary and unary operators against tables of operand pairs and the text that
 * Show prints for each result. Each row names its operator by spelling. OperatorNamed turns that
 * spelling into a function pointer, the loop calls it with the fixture's context, and the printed
 * result is compared. In the expected texts a float prints with a trailing "f" and an integer
 * without one. The equality table checks StrictEquals and LooseEquals together, with LooseEquals
 * run in both argument orders.
 */
#include "tests/script/vm/vm_test_util.h"

#include "script/vm/array.h"
#include "script/vm/error.h"
#include "script/vm/object.h"
#include "script/vm/operators.h"

#include <limits>

namespace zelph::test {
namespace {

// Fixture shorthands: I, F and S build integer, float and string operands, and the three constants
// supply the edge operands for the overflow and infinity rows.
class Operators : public VmTest {
protected:
    Value I(std::int64_t x) { return Value::Integer(x); }
    Value F(double x) { return Value::Float(x); }
    Value S(const char16_t* s) { return Str(s); }
    const double inf = std::numeric_limits<double>::infinity();
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
};

using Binary = Value (*)(Context*, const Value&, const Value&);

// One table row: the operator spelling, its two operands, and the exact Show text expected for the
// result.
struct Case {
    const char* op;
    Value a, b;
    const char* expected;
};

// Every spelling used in the tables must appear here, because the loops call the returned pointer
// without checking it.
Binary OperatorNamed(const std::string& op)
{
    if (op == "+") return OpAdd;
    if (op == "-") return OpSub;
    if (op == "*") return OpMul;
    if (op == "/") return OpDiv;
    if (op == "%") return OpMod;
    if (op == "&") return OpBitAnd;
    if (op == "|") return OpBitOr;
    if (op == "^") return OpBitXor;
    if (op == "<<") return OpShl;
    if (op == ">>") return OpShr;
    if (op == ">>>") return OpUshr;
    // These lambdas capture nothing, so they convert to the plain Binary pointer, and that
    // conversion is how each relation gets bound to OpCompare.
    if (op == "<") return [](Context* c, const Value& a, const Value& b) { return OpCompare(c, a, b, Relation::kLess); };
    if (op == "<=") return [](Context* c, const Value& a, const Value& b) { return OpCompare(c, a, b, Relation::kLessEqual); };
    if (op == ">") return [](Context* c, const Value& a, const Value& b) { return OpCompare(c, a, b, Relation::kGreater); };
    if (op == ">=") return [](Context* c, const Value& a, const Value& b) { return OpCompare(c, a, b, Relation::kGreaterEqual); };
    return nullptr;
}

TEST_F(Operators, Arithmetic)
{
    // Integer arithmetic wraps: max + 1 gives min, and max * 2 gives -2. With a string operand, +
    // concatenates, while -, * and % convert the string to a number, so "0x10" becomes 16, "012"
    // becomes 10, "" becomes 0 and "abc" becomes NaN. Dividing two integers always gives a float,
    // so 6 / 3 prints "2f".
    const Case table[] = {
        {"+", I(max), I(1), "-9223372036854775808"},
        {"+", S(u"3"), I(4), "\"34\""},
        {"+", Value::Null(), S(u""), "\"undefined\""},
        {"+", I(1), F(0.5), "1.5f"},
        {"+", I(1), Value::NaN(), "NaN"},
        {"+", Value::Boolean(true), I(1), "2"},
        {"+", Value::Null(), I(1), "1"},
        {"+", Value(), I(1), "NaN"},
        {"+", F(inf), F(-inf), "-nanf"},  // unchecked float arithmetic stays a float
        {"-", I(min), I(1), "9223372036854775807"},
        {"-", S(u"0x10"), I(0), "16"},
        {"-", S(u"012"), I(0), "10"},
        {"-", S(u"1.5e1"), I(0), "15f"},
        {"-", S(u"abc"), I(0), "NaN"},
        {"-", S(u""), I(0), "0"},
        {"*", S(u"3"), S(u"4"), "12"},
        {"*", I(max), I(2), "-2"},
        {"*", F(inf), I(0), "NaN"},
        {"*", F(-inf), F(0.0), "NaN"},
        {"*", I(0), F(inf), "NaN"},
        {"*", I(2), F(inf), "inff"},
        {"*", F(1.5), I(2), "3f"},
        {"/", I(7), I(2), "3.5f"},
        {"/", I(6), I(3), "2f"},
        {"/", I(0), I(0), "NaN"},
        {"/", I(1), I(0), "inff"},
        {"/", I(-1), I(0), "-inff"},
        {"/", F(inf), I(0), "inff"},
        {"/", F(-inf), F(0.0), "-inff"},
        {"/", F(inf), F(inf), "NaN"},
        {"/", I(1), F(inf), "0f"},
        {"%", I(7), I(0), "NaN"},
        {"%", I(-7), I(2), "-1"},
        {"%", I(7), I(-2), "1"},
        {"%", I(min), I(-1), "0"},
        {"%", F(5.5), I(2), "1.5f"},
        {"%", I(5), F(inf), "5"},
        {"%", F(inf), I(2), "NaN"},
        {"%", F(0.0), F(3.0), "0f"},
        {"%", F(1.0), F(0.0), "NaN"},
        {"%", F(-5.5), F(2.0), "-1.5f"},
        {"%", S(u"7"), S(u"4"), "3"},
    };
    // The failure message prints both operands and the operator, so a failing row can be
    // identified without its index.
    for (const Case& c : table) {
        Value r = OperatorNamed(c.op)(ctx, c.a, c.b);
        EXPECT_EQ(Show(r), c.expected) << Show(c.a) << " " << c.op << " " << Show(c.b);
    }
}

TEST_F(Operators, BitwiseAndShifts)
{
    // Operands are first truncated to integers, so 12.9 | "3" is 12 | 3 = 15 and NaN acts as 0.
    // Only the count's low 8 bits are used, so 259 shifts by 3. A count of 64 or more gives 0 for
    // << and >>>, and gives sign fill for >>: -1 >> 70 is -1.
    const Case table[] = {
        {"&", I(12), I(10), "8"},
        {"|", F(12.9), S(u"3"), "15"},
        {"^", I(-1), I(1), "-2"},
        {"&", Value::NaN(), I(-1), "0"},
        {"<<", I(1), I(64), "0"},
        {"<<", I(1), I(63), "-9223372036854775808"},
        {"<<", I(1), I(256 + 3), "8"},      // the low 8 bits of the count
        {"<<", I(1), F(3.7), "8"},
        {">>", I(-1), I(70), "-1"},
        {">>", I(8), I(70), "0"},
        {">>", I(-16), I(2), "-4"},
        {">>>", I(-1), I(60), "15"},
        {">>>", I(5), I(0), "5"},
        {">>>", I(-1), I(256), "-1"},      // 256 counts as 0
        {">>>", I(-1), I(64), "0"},
        {">>>", F(-1.0), I(63), "1"},
    };
    for (const Case& c : table) {
        Value r = OperatorNamed(c.op)(ctx, c.a, c.b);
        EXPECT_EQ(Show(r), c.expected) << Show(c.a) << " " << c.op << " " << Show(c.b);
    }
}

TEST_F(Operators, Relational)
{
    // Two strings compare by code units and length, so "10" < "9". A string against a number
    // compares numerically, so "10" < 9 is false. An unordered comparison, such as one with NaN or
    // the non-numeric "x", gives undefined rather than false.
    const Case table[] = {
        {">", S(u"b"), S(u"a"), "true"},
        {"<", S(u"10"), S(u"9"), "true"},
        {"<", S(u"10"), I(9), "false"},
        {"<", S(u"ab"), S(u"abc"), "true"},
        {"<", S(u"\xe9"), S(u"\x20ac"), "true"},  // unsigned code units
        {"<", Value::NaN(), I(1), "undefined"},
        {">=", I(1), S(u"x"), "undefined"},
        {"<=", I(2), F(2.0), "true"},
        {"<", I(-1), I(0), "true"},
        {">", Value::Null(), I(-1), "true"},
        {"<", Value::Boolean(false), Value::Boolean(true), "true"},
    };
    for (const Case& c : table) {
        Value r = OperatorNamed(c.op)(ctx, c.a, c.b);
        EXPECT_EQ(Show(r), c.expected) << Show(c.a) << " " << c.op << " " << Show(c.b);
    }
}

TEST_F(Operators, UnaryOperators)
{
    // Negating min wraps back to min, and negating 0.0 keeps the sign as -0.
    EXPECT_EQ(Show(OpNeg(ctx, I(min))), "-9223372036854775808");
    EXPECT_EQ(Show(OpNeg(ctx, I(5))), "-5");
    EXPECT_EQ(Show(OpNeg(ctx, F(0.0))), "-0f");
    EXPECT_EQ(Show(OpNeg(ctx, S(u"3"))), "-3");
    EXPECT_EQ(Show(OpNeg(ctx, Value())), "NaN");
    // Each value paired with what OpNot should return; the values expected to give true are
    // exactly the falsy ones.
    const std::pair<Value, bool> nots[] = {
        {Value::Boolean(false), true}, {I(0), true},       {F(0.0), true},        {S(u""), true},
        {Value(), true},               {Value::Null(), true}, {Value::NaN(), true}, {I(2), false},
        {S(u"0"), false},              {Value::Object(NewObject(ctx)), false},
    };
    for (const auto& [v, expected] : nots)
        EXPECT_EQ(OpNot(v).BooleanValue(), expected) << Show(v);
}

TEST_F(Operators, Equality)
{
    // The four references are stored in globals so they stay reachable while the test allocates
    // further records.
    Value a1 = Global("a1") = Value::Array(NewArray(ctx));
    Value a2 = Global("a2") = Value::Array(NewArray(ctx));
    Value o1 = Global("o1") = Value::Object(NewObject(ctx));
    Value o2 = Global("o2") = Value::Object(NewObject(ctx));
    // Giving a1 one element and length 1 makes it convert to "1", which the row a1 == 1 depends
    // on.
    ArraySet(ctx, a1.a, I(1), 0);
    a1.a->length = 1;
    // Each row holds the expected === result and == result; == is checked in both orders because
    // it must be symmetric.
    const struct {
        Value a, b;
        bool strict, loose;
    } table[] = {
        {I(1), F(1.0), true, true},
        {S(u"1"), I(1), false, true},
        {Value::Null(), Value(), false, true},
        {Value::Null(), I(0), false, false},
        {Value(), Value(), true, true},
        {a1, a2, false, true},  // any two arrays are equal under ==
        {a1, a1, true, true},
        {o1, o2, false, false},
        {o1, o1, true, true},
        {Value::NaN(), Value::NaN(), false, false},
        {Value::NaN(), I(0), false, false},
        {F(inf - inf), F(inf - inf), false, false},
        {S(u"ab"), S(u"ab"), true, true},
        {Value::Boolean(true), I(1), false, true},
        {Value::Boolean(true), S(u"1"), false, true},
        {I(9007199254740993), F(9007199254740992.0), false, false},  // exact comparison
        {S(u"9007199254740993"), F(9007199254740992.0), false, true},  // both to numbers, then floats
        {a1, I(1), false, true},    // [1] converts to "1"
        {o1, S(u"[object Object]"), false, true},
        {Value::AtomValue(2), Value::AtomValue(2), false, true},
        {Value(), I(0), false, false},
    };
    for (const auto& c : table) {
        EXPECT_EQ(StrictEquals(c.a, c.b), c.strict) << Show(c.a) << " === " << Show(c.b);
        EXPECT_EQ(LooseEquals(ctx, c.a, c.b), c.loose) << Show(c.a) << " == " << Show(c.b);
        EXPECT_EQ(LooseEquals(ctx, c.b, c.a), c.loose) << Show(c.b) << " == " << Show(c.a);
    }
}

// References that differ only above bit 31 are different objects.
TEST_F(Operators, IdentityUsesTheWholeReference)
{
    // These references are only compared, never dereferenced, so arbitrary addresses differing
    // above bit 31 are enough.
    Value a = Value::Object(reinterpret_cast<ObjectRecord*>(0x100000010ull));
    Value b = Value::Object(reinterpret_cast<ObjectRecord*>(0x200000010ull));
    EXPECT_FALSE(StrictEquals(a, b));
    Value t1 = Value::Boolean(true), t2 = Value::Boolean(true);
    // Setting a bit above the low 32 in a boolean's bits leaves it strictly equal to a plain true,
    // so booleans compare by value rather than by all 64 bits.
    t2.bits |= 0x100000000ull;
    EXPECT_TRUE(StrictEquals(t1, t2));
}

} // namespace
} // namespace zelph::test
