// Script Values to and from movie variables over a map of variables that logs
// every call: bound names in both directions, arrays by length and index or
// by commas, and objects by property.
#include "tests/support/context_test.h"

#include "script/host/data_binding.h"
#include "script/host/movie_variables.h"
#include "script/vm/array.h"
#include "script/vm/atoms.h"
#include "script/vm/object.h"

#include <cstring>
#include <map>
#include <vector>

namespace zelph::test {
namespace {

// Converts each UTF-16 unit to char one at a time, which suits only the ASCII names and values
// these tests use.
std::string Narrow(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

// Variables by exact name; a name not in the map has no text.
class MapVariables : public MovieVariables {
public:
    // Logs before the lookup, so a name that is absent still appears in the log as a get.
    std::optional<std::u16string> Get(std::u16string_view name) override
    {
        log.push_back("get " + Narrow(name));
        auto it = values.find(Narrow(name));
        if (it == values.end())
            return std::nullopt;
        return std::u16string(it->second.begin(), it->second.end());
    }
    // Overwrites any earlier text for the name and reports success on every call.
    bool Set(std::u16string_view name, std::u16string_view value) override
    {
        log.push_back("set " + Narrow(name) + "=" + Narrow(value));
        values[Narrow(name)] = Narrow(value);
        return true;
    }

    // Tests replace the whole map before each read they check.
    std::map<std::string, std::string> values;
    // Every Get and Set in call order; tests compare it whole and clear it between parts.
    std::vector<std::string> log;
};

class MovieVariablesTest : public ContextTest {
protected:
    Value Text(const char* s) { return NewString(ctx, std::u16string(s, s + std::strlen(s))); }
    // Sets only the listed indices, and an index may lie at or past the given length.
    Value ArrayOf(std::initializer_list<std::pair<std::int64_t, Value>> elements, std::int64_t length)
    {
        ArrayRecord* a = NewArray(ctx, length);
        for (const auto& [index, v] : elements)
            ArraySet(ctx, a, v, index);
        return Value::Array(a);
    }

    // One movie serves a whole test, so each part resets its values or clears its log first.
    MapVariables movie;
};

// When "list.length" has leading digits (read in the automatic base), they choose
// element-by-element reads, provided the value is 0 to 5000. Each element text then converts like
// movie text: "undefined" or a missing variable leaves a hole, and "" becomes 0. A length of
// "many" gives an empty array. A length out of range, or no length at all, falls back to splitting
// "list" on commas, where empty pieces are dropped. No variables at all give undefined.
TEST_F(MovieVariablesTest, ArraysByLengthAndIndexOrByCommas)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> values;
        const char* array;
    } cases[] = {
        {"by index, converted", {{"list.length", "3"}, {"list.0", "a"}, {"list.1", "2"}, {"list.2", "x"}, {"list", "p,q"}},
         "[\"a\", 2, \"x\"]"},
        {"missing and undefined elements are absent",
         {{"list.length", "4"}, {"list.0", "1.5"}, {"list.2", "undefined"}, {"list.3", ""}}, "[1.5f, , , 0]"},
        {"no length: the comma form", {{"list", "a,,b"}}, "[\"a\", \"b\"]"},
        {"commas only", {{"list", ",,"}}, "[]"},
        {"a length above 5000: the comma form", {{"list.length", "6000"}, {"list", "x,y"}}, "[\"x\", \"y\"]"},
        {"a negative length: the comma form", {{"list.length", "-1"}, {"list", "x"}}, "[\"x\"]"},
        {"a length past 32 bits: the comma form", {{"list.length", "4294967297"}, {"list", "x"}}, "[\"x\"]"},
        {"leading digits of the length count", {{"list.length", "1 item"}, {"list.0", "true"}}, "[true]"},
        {"a length without digits is 0", {{"list.length", "many"}, {"list", "x"}}, "[]"},
        {"in hexadecimal", {{"list.length", "0x2"}, {"list.0", "a"}, {"list.1", "b"}}, "[\"a\", \"b\"]"},
        {"nothing at all", {}, "undefined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        movie.values = c.values;
        EXPECT_EQ(Show(ReadMovieArray(ctx, movie, u"list")), c.array);
    }
    // 5000 itself is still a length, unlike 6000, and with no element variables every index stays
    // absent.
    movie.values = {{"list.length", "5000"}};
    Value big = ReadMovieArray(ctx, movie, u"list");
    ASSERT_EQ(big.tag, kArray);
    EXPECT_EQ(big.a->length, 5000);
}

// Only present elements below the length are written, each as "name.index". Element 9 lies past
// length 4 and is skipped, and no ".length" variable is set.
TEST_F(MovieVariablesTest, ArraysGoOutByPresentIndexWithoutTheLength)
{
    // Element 1 absent, element 9 past the length.
    Value array = ArrayOf({{0, Value::Integer(7)}, {2, Text("z")}, {3, Value::Float(1.5)}, {9, Value::Integer(1)}}, 4);
    WriteMovieArray(ctx, movie, u"list", array.a);
    EXPECT_EQ(movie.log, (std::vector<std::string>{"set list.0=7", "set list.2=z", "set list.3=1.5"}));
    movie.log.clear();
    Value huge = ArrayOf({{0, Value::Boolean(true)}}, std::int64_t{1} << 40);
    WriteMovieArray(ctx, movie, u"h", huge.a);
    EXPECT_EQ(movie.log, (std::vector<std::string>{"set h.0=true"})) << "a long sparse array costs its elements";
}

// The first argument counts the ones after it: a variable name, then property names as strings or
// as arrays of strings. Each property gets the variable's text unconverted, and a name with no
// variable is left undefined.
TEST_F(MovieVariablesTest, ObjectsByProperty)
{
    movie.values = {{"o.a", "1"}, {"o.b", "text"}, {"o.c", ""}};
    Value args[] = {Value::Integer(4), Text("o"), Text("a"),
                    ArrayOf({{0, Text("b")}, {1, Value::Integer(5)}, {2, Text("missing")}, {3, Text("c")}}, 4), Text("a")};
    Value object = ReadMovieObject(ctx, movie, args);
    ASSERT_EQ(object.tag, kObject);
    auto property = [&](const char* name) {
        Value v;
        ObjectGet(ctx, object.o, InternAtom(ctx, name), &v);
        return Show(v);
    };
    EXPECT_EQ(property("a"), "\"1\"") << "text, unconverted";
    EXPECT_EQ(property("b"), "\"text\"");
    EXPECT_EQ(property("c"), "\"\"");
    EXPECT_EQ(property("missing"), "undefined");

    // A number in a property place, or an array as the variable name, makes the whole result
    // undefined. A name alone gives an empty object.
    Value wrong[] = {Value::Integer(2), Text("o"), Value::Integer(1)};
    EXPECT_EQ(Show(ReadMovieObject(ctx, movie, wrong)), "undefined");
    Value noName[] = {Value::Integer(1), ArrayOf({{0, Text("o")}}, 1)};
    EXPECT_EQ(Show(ReadMovieObject(ctx, movie, noName)), "undefined");
    Value onlyName[] = {Value::Integer(1), Text("o")};
    EXPECT_EQ(ReadMovieObject(ctx, movie, onlyName).tag, kObject);

    // Own properties go out in the order they were set, arrays joined by commas. Null, object and
    // NaN properties (t, u, v) produce no Set.
    movie.log.clear();
    ObjectRecord* out = NewObject(ctx);
    ObjectSetOwn(ctx, out, InternAtom(ctx, "p"), Value::Integer(1));
    ObjectSetOwn(ctx, out, InternAtom(ctx, "q"), Text("two"));
    ObjectSetOwn(ctx, out, InternAtom(ctx, "r"), Value::Boolean(false));
    ObjectSetOwn(ctx, out, InternAtom(ctx, "s"), ArrayOf({{0, Value::Integer(1)}, {1, Value::Integer(2)}}, 2));
    ObjectSetOwn(ctx, out, InternAtom(ctx, "t"), Value::Null());
    ObjectSetOwn(ctx, out, InternAtom(ctx, "u"), Value::Object(NewObject(ctx)));
    ObjectSetOwn(ctx, out, InternAtom(ctx, "v"), Value::NaN());
    ObjectSetOwn(ctx, out, InternAtom(ctx, "w"), Value::Float(0.25));
    WriteMovieObject(ctx, movie, u"o", out);
    EXPECT_EQ(movie.log, (std::vector<std::string>{"set o.p=1", "set o.q=two", "set o.r=false", "set o.s=1,2",
                                                   "set o.w=0.25"}));
}

// Per the log, chains are visited in ascending number, and within chain 12 "r", bound after "a",
// comes first.
TEST_F(MovieVariablesTest, BoundNamesTakeTheMoviesValuesAndGiveTheirOwnBack)
{
    DataBindings bindings;
    // Chains: "a" 12, "b" 13, "r" 12, "ab" 10.
    for (const char16_t* name : {u"a", u"b", u"r", u"ab"})
        bindings.Bind(name);
    movie.values = {{"a", "42"}, {"b", "4.5"}, {"ab", "abc"}};
    // True reads the movie into the bindings, converting as movie text: "42" becomes 42, "4.5"
    // becomes 4.5f and "abc" stays a string.
    UpdateBoundValues(ctx, bindings, movie, true);
    EXPECT_EQ(movie.log, (std::vector<std::string>{"get ab", "get r", "get a", "get b"})) << "chain by chain";
    EXPECT_EQ(Show(*bindings.Find(u"a")), "42");
    EXPECT_EQ(Show(*bindings.Find(u"b")), "4.5f");
    EXPECT_EQ(Show(*bindings.Find(u"ab")), "\"abc\"");
    EXPECT_EQ(Show(*bindings.Find(u"r")), "undefined") << "no text: left as it was";

    movie.log.clear();
    *bindings.Find(u"r") = ArrayOf({{0, Value::Integer(1)}, {1, Text("x")}}, 2);
    // False writes each binding back in the same chain order. The array in "r" goes out as "1,x"
    // and the float as "4.5".
    UpdateBoundValues(ctx, bindings, movie, false);
    EXPECT_EQ(movie.log,
              (std::vector<std::string>{"set ab=abc", "set r=1,x", "set a=42", "set b=4.5"}));
}

} // namespace
} // namespace zelph::test
