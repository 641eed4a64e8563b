// DataFile's stored form: the INI text as the profile functions read and
// write it, the value texts, and the walk between global variables and
// sections (with cycles, shrunk containers and names a section cannot hold).
#include "tests/script/builtins/script_test.h"

#include "script/host/data_file.h"
#include "script/host/data_file_format.h"

#include <cmath>
#include <limits>
#include <string>

namespace zelph::test {
namespace {

using namespace std::string_literals;

TEST(DataFileValues, FloatsKeepTheDigitsTheyNeedInTheShortForm)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {2.5, "2.5"},
        {-0.125, "-0.125"},
        {3.14159, "3.14159"},
        {3.14159265, "3.14159265"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e21, "1e+021"},
        {1.5e-7, "1.5e-007"},
        {123456789.0, "123456789"},
        {std::numeric_limits<double>::infinity(), "1.#INF"},
        {-std::numeric_limits<double>::infinity(), "-1.#INF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case runs both ways: FloatValueText must give exactly the listed text, and
        // ParseFloatValue must read that listed text back to the same double. So 1/3 needs sixteen
        // digits, while 3.14159 stops at six, exponents show three digits, and infinities print as
        // "1.#INF".
        EXPECT_EQ(FloatValueText(c.value), c.text);
        EXPECT_EQ(ParseFloatValue(c.text), c.value);
    }
}

// ParseFloatValue reads like atof. Leading blanks are skipped, trailing junk is ignored, no digits
// gives 0, "d" serves as an exponent letter so "1d2" is 100, and an exponent past the double range
// gives infinity.
TEST(DataFileValues, FloatTextsReadAsAtofReadsThem)
{
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"0.", 0.0}, {"", 0.0}, {"abc", 0.0}, {"  2.5xyz", 2.5}, {"1d2", 100.0},
        {"-3e-2", -0.03}, {"3.14159", 3.14159}, {"1e999", std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseFloatValue(c.text), c.value);
    }
    // The texts a NaN prints as read back as NaN, and "-1.#IND" keeps its sign bit.
    for (const char* nan : {"-1.#IND", "1.#QNAN"})
        EXPECT_TRUE(std::isnan(ParseFloatValue(nan))) << nan;
    EXPECT_TRUE(std::signbit(ParseFloatValue("-1.#IND")));
}

// Reading saturates instead of wrapping: twenty nines give the int64 maximum, and with a minus
// sign the minimum. A leading blank is skipped, the first non-digit ends the number, and no digits
// gives 0.
TEST(DataFileValues, IntegersReadAs64BitDecimals)
{
    struct Case {
        const char* text;
        std::int64_t value;
    } cases[] = {
        {"42", 42},
        {"-7", -7},
        {" 12abc", 12},
        {"", 0},
        {"x", 0},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"99999999999999999999", std::numeric_limits<std::int64_t>::max()},
        {"-99999999999999999999", std::numeric_limits<std::int64_t>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseIntegerValue(c.text), c.value);
    }
}

// The stored form is the UTF-16 text as UTF-8 with percent escapes: e acute becomes its two bytes,
// and a surrogate pair becomes four bytes. Blanks, CR, LF and double quotes are escaped, while "="
// and ";" are not. A leading single quote is escaped, but a trailing or lone one is not.
TEST(DataFileValues, StringsAreStoredAsUriTextAndComeBack)
{
    struct Case {
        std::u16string text;
        const char* stored;
    } cases[] = {
        {u"x y", "x%20y"},
        {u"\u00e9", "%C3%A9"},
        {u"", ""},
        {u"a=b;c", "a=b;c"},
        {u"'quoted'", "%27quoted'"},
        {u"\"q\"", "%22q%22"},
        {u"'", "'"},
        {u"line\r\nbreak", "line%0D%0Abreak"},
        {u"\U0001F600", "%F0%9F%98%80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        std::optional<std::string> stored = StringValueText(c.text);
        ASSERT_TRUE(stored);
        EXPECT_EQ(*stored, c.stored);
        // What a reader gives back after the file's trimming and quote stripping.
        IniDocument doc = IniDocument::Parse("[s]\r\nvalue=" + *stored + "\r\n");
        EXPECT_EQ(ParseStringValue(*doc.Get("s", "value")), c.text);
    }
    // A lone high surrogate has no UTF-8 form, so nothing is stored. "%E9" alone is an incomplete
    // UTF-8 sequence, so reading it fails.
    EXPECT_FALSE(StringValueText(u"\xD800"));
    EXPECT_FALSE(ParseStringValue("%E9"));
}

// Lines before any section are ignored. Section and key names match without regard to case and are
// trimmed. Values are trimmed and lose a double-quote pair, but not an unmatched single quote. CR,
// LF and CRLF each end a line, and a line without "=" is no key.
TEST(IniText, ReadsAsTheProfileFunctionsDo)
{
    const IniDocument doc = IniDocument::Parse(
        "; comment\r\n"
        "loose=1\r\n"
        "[First]\r\n"
        "  Key = spaced value  \r\n"
        "quoted=\"in quotes\"\n"
        "half='open\r"
        "noequals\r\n"
        "\r\n"
        "[ second ]   \r\n"
        "key=2\r\n"
        "key=3\r\n"
        "[first]\r\n"
        "other=later\r\n");
    // The first spelling of a section name is kept. A later section with the same name is neither
    // listed nor merged, and among repeated keys the first wins.
    EXPECT_EQ(doc.SectionNames(), (std::vector<std::string>{"First", "second"}));
    EXPECT_EQ(doc.Get("FIRST", "key"), "spaced value");
    EXPECT_EQ(doc.Get("first", "quoted"), "in quotes");
    EXPECT_EQ(doc.Get("first", "half"), "'open");
    EXPECT_EQ(doc.Get("second", "key"), "2");
    EXPECT_FALSE(doc.Get("first", "other"));  // only the first section of a name counts
    EXPECT_FALSE(doc.Get("first", "noequals"));
    EXPECT_FALSE(doc.Get("", "loose"));
    EXPECT_FALSE(doc.Get("third", "key"));
}

// Set rewrites an existing key in place, using the caller's spelling and no blanks around "=". It
// appends new keys at the end of their section and new sections at the end of the text. Every line
// comes out ending in CRLF, whatever the input used.
TEST(IniText, WritesKeepEveryLineTheyDoNotChange)
{
    IniDocument doc = IniDocument::Parse("; kept\n[a]\n; note\nType = old\nx=1\n[ab]\ntype=keep\n[a.b]\ntype=gone\n");
    doc.Set("A", "type", "new");
    doc.Set("a", "value", "v");
    doc.Set("c", "type", "added");
    EXPECT_EQ(doc.Text(),
              "; kept\r\n[a]\r\n; note\r\ntype=new\r\nx=1\r\nvalue=v\r\n[ab]\r\ntype=keep\r\n"
              "[a.b]\r\ntype=gone\r\n[c]\r\ntype=added\r\n");
    // RemoveTree drops the section together with any section named by it plus a dot, and the
    // comments inside them. So [a.b] goes, [ab] stays, and the comment before any section stays.
    doc.RemoveTree("a");
    EXPECT_EQ(doc.Text(), "; kept\r\n[ab]\r\ntype=keep\r\n[c]\r\ntype=added\r\n");
    EXPECT_EQ(IniDocument::Parse("").Text(), "");
}

// Refused are names that are empty, hold "]", CR, LF or a NUL, or have a leading or trailing blank
// or tab, since trimming would change them. An inner "[" or blank is accepted.
TEST(IniText, NamesThatWouldBreakTheLinesAreNotStorable)
{
    for (const char* bad : {"", "a]b", "a\r\n[b", " a", "a\t"})
        EXPECT_FALSE(IsStorableName(bad)) << bad;
    EXPECT_FALSE(IsStorableName("a\0b"s));
    for (const char* good : {"a", "cfg.window", "x[1", "a b"})
        EXPECT_TRUE(IsStorableName(good)) << good;
}

class DataFileWalk : public ScriptTest {
protected:
    // Writes each named global into doc in turn and keeps the result in saved_, so a test can
    // overwrite the variables and then restore them with LoadGlobals. Passing a doc lets a save
    // land on an earlier one.
    std::string Save(const std::vector<std::string>& names, IniDocument doc = {})
    {
        for (const std::string& name : names)
            SaveGlobal(ctx, doc, name);
        saved_ = doc;
        return doc.Text();
    }
    IniDocument saved_;
};

TEST_F(DataFileWalk, SavesContainersBeforeTheirMembersAndLoadsThemBack)
{
    // Script text is ANSI: "\xE9" is e acute. An object literal fills its
    // slots from the last member to the first.
    ASSERT_EQ(Run("a = [1, \"x y\"]; o = {s: \"\xE9\", n: 2.5}; b = true; i = -5; e = \"\"; 0"), "0");
    // A container's section has only a type line and comes before its members' sections, which are
    // named by dotted paths.
    EXPECT_EQ(Save({"a", "o", "b", "i", "e"}),
              "[a]\r\ntype=array\r\n"
              "[a.0]\r\ntype=integer\r\nvalue=1\r\n"
              "[a.1]\r\ntype=string\r\nvalue=x%20y\r\n"
              "[o]\r\ntype=object\r\n"
              "[o.n]\r\ntype=float\r\nvalue=2.5\r\n"
              "[o.s]\r\ntype=string\r\nvalue=%C3%A9\r\n"
              "[b]\r\ntype=boolean\r\nvalue=true\r\n"
              "[i]\r\ntype=integer\r\nvalue=-5\r\n"
              "[e]\r\ntype=string\r\nvalue=\r\n");
    // Setting every variable to 0 first shows that loading builds the arrays and objects anew.
    ASSERT_EQ(Run("a = 0; o = 0; b = 0; i = 0; e = 0; 0"), "0");
    LoadGlobals(ctx, saved_);
    EXPECT_EQ(Run("a.length + \"|\" + a[0] + \"|\" + a[1] + \"|\" + o.n + \"|\" + (o.s == \"\xE9\") + \"|\" + b + "
                  "\"|\" + i + \"|\" + (e === \"\")"),
              "\"2|1|x y|2.5|true|true|-5|true\"");
}

TEST_F(DataFileWalk, FloatsComeBackExactly)
{
    ASSERT_EQ(Run("f = 3.14159265; g = 1 / 3; 0"), "0");
    Save({"f", "g"});
    ASSERT_EQ(Run("f = 0; g = 0; 0"), "0");
    LoadGlobals(ctx, saved_);
    EXPECT_EQ(Run("(f == 3.14159265) + \",\" + (g == 1 / 3)"), "\"true,true\"");
}

// Only a container already on the path being written is skipped, so a[1] and o.self give nothing.
// The same array reached through o.list is written again under that path, again without its
// self-reference.
TEST_F(DataFileWalk, CyclesAreWrittenOnce)
{
    ASSERT_EQ(Run("a = [1]; a[1] = a; o = {v: 2}; o.self = o; o.list = a; 0"), "0");
    EXPECT_EQ(Save({"a", "o"}),
              "[a]\r\ntype=array\r\n[a.0]\r\ntype=integer\r\nvalue=1\r\n"
              "[o]\r\ntype=object\r\n[o.v]\r\ntype=integer\r\nvalue=2\r\n"
              "[o.list]\r\ntype=array\r\n[o.list.0]\r\ntype=integer\r\nvalue=1\r\n");
}

// Saving a name first removes its whole tree, so a.1 and a.2 vanish and the new sections go after
// [ab]. Loading then replaces the three-element array outright: 1:9.
TEST_F(DataFileWalk, SavingReplacesWhatTheVariableHadBefore)
{
    ASSERT_EQ(Run("a = [1, 2, 3]; ab = 7; 0"), "0");
    Save({"a", "ab"});
    ASSERT_EQ(Run("a = [9]; 0"), "0");
    EXPECT_EQ(Save({"a"}, saved_),
              "[ab]\r\ntype=integer\r\nvalue=7\r\n[a]\r\ntype=array\r\n[a.0]\r\ntype=integer\r\nvalue=9\r\n");
    ASSERT_EQ(Run("a = [1, 2, 3]; 0"), "0");
    LoadGlobals(ctx, saved_);
    EXPECT_EQ(Run("a.length + \":\" + a[0]"), "\"1:9\"");
}

// Undefined, null, NaN, functions and unbound or empty names produce no section. Members named
// with a dot, with CR/LF, or with a blank are dropped too, since loading splits paths at blanks as
// well as dots. The remaining member still goes out.
TEST_F(DataFileWalk, WritesNothingForValuesAndNamesThatCannotComeBack)
{
    ASSERT_EQ(Run("u = undefined; n = null; nan = 0 / 0; f = function() {}; "
                  "o = {}; o[\"a.b\"] = 1; o[\"x]\\r\\n[y\"] = 2; o[\"sp ace\"] = 3; o.ok = 4; 0"),
              "0");
    EXPECT_EQ(Save({"u", "n", "nan", "f", "missing", "", "o", "a.b"}),
              "[o]\r\ntype=object\r\n[o.ok]\r\ntype=integer\r\nvalue=4\r\n");
}

// A section under a missing or non-container parent is skipped (cfg.window left, num.x). An index
// of 3 sets list.length to 4, while -1 leaves it alone. Boolean text matches without regard to
// case, an unknown type leaves the variable as it was, a missing type reads value as a string, and
// a missing value gives the type's default.
TEST_F(DataFileWalk, LoadingFollowsTheSectionPaths)
{
    const IniDocument doc = IniDocument::Parse(
        "[cfg]\ntype=object\n"
        "[cfg.window left]\ntype=integer\nvalue=5\n"   // a blank splits too: cfg.window does not exist
        "[cfg.w]\ntype=object\n"
        "[cfg.w.left]\ntype=integer\nvalue=5\n"
        "[list]\ntype=array\n"
        "[list.3]\ntype=boolean\nvalue=TRUE\n"
        "[list.-1]\ntype=integer\nvalue=1\n"
        "[num]\ntype=integer\nvalue=1\n"
        "[num.x]\ntype=integer\nvalue=2\n"
        "[keep]\ntype=mystery\nvalue=1\n"
        "[plain]\nvalue=hello%20there\n"
        "[defaults]\ntype=float\n"
        "[big]\ntype=float\nvalue=-1.#INF\n");
    ASSERT_EQ(Run("keep = \"kept\"; 0"), "0");
    LoadGlobals(ctx, doc);
    EXPECT_EQ(Run("cfg.w.left + \"|\" + typeof cfg.window + \"|\" + list.length + \"|\" + list[3] + \"|\" + "
                  "typeof list[0] + \"|\" + num + \"|\" + keep + \"|\" + plain + \"|\" + defaults + \"|\" + "
                  "(big < -1e308)"),
              "\"5|undefined|4|true|undefined|1|kept|hello there|0|true\"");
}

} // namespace
} // namespace zelph::test
