// RegExp values and String's match, replace, search and split with them. Source
// text is 8-bit: other code units come from fromCharCode, and a pattern gets a
// code unit 0 from "\c@".
#include "tests/script/builtins/script_test.h"

#include "script/vm/atoms.h"
#include "script/vm/context.h"

#include <string>

namespace zelph::test {
namespace {

using RegExpTest = ScriptTest;
using RegExpMatchTest = ScriptTest;
using RegExpReplaceTest = ScriptTest;
using RegExpSearchTest = ScriptTest;
using RegExpSplitTest = ScriptTest;
using RegExpFlagsTest = ScriptTest;
using RegExpTextTest = ScriptTest;
using RegExpFailureTest = ScriptTest;

#define COMPLEXITY_LINE                                                                                  \
    "RegExp runtime error: The complexity of matching the regular expression exceeded predefined "     \
    "bounds.  Try refactoring the regular expression to make each choice made by the state machine "   \
    "unambiguous.  This exception is thrown to prevent \"eternal\" matches that take an indefinite "   \
    "period time to locate.\r\n"

TEST_F(RegExpTest, LiteralsAreNativeValuesOfTheClass)
{
    const ScriptCase cases[] = {
        {"/a/;", "native"},
        {"typeof /a/;", "\"object\""},
        // The same literal is the same constant each time it is evaluated.
        {"function f() { return /a/; } f() === f();", "true"},
        {"/a/ === /a/i;", "false"},
        // A replaced global does not stop later modules from making values.
        {"RegExp = 0; eval(\"'xax'.search(/a/)\");", "1"},
        {"RegExp = 0; eval(\"'x1y22'.match(/\\\\d+/g)\");", "[\"1\", \"22\"]"},
    };
    Check(cases);
}

TEST_F(RegExpMatchTest, WithoutGlobalGivesTheMatchAndItsGroups)
{
    const ScriptCase cases[] = {
        {"'2004-05'.match(/(\\d+)-(\\d+)/);", "[\"2004-05\", \"2004\", \"05\"]"},
        {"m = 'xx2004-05'.match(/(\\d+)-(\\d+)/); m.index + '|' + m.input;", "\"2|xx2004-05\""},
        {"'abc'.match(/x/);", "null"},
        // Groups after one that did not match are not reported.
        {"'abd'.match(/a(x)?(b)/);", "[\"ab\"]"},
        {"'ab'.match(/(a)(x)?/);", "[\"a\", \"a\"]"},
        {"'abab'.match(/(ab)\\1/);", "[\"abab\", \"ab\"]"},
        {"'aaa'.match(/a+?/);", "[\"a\"]"},
        {"'abc'.match(/b(?=c)/);", "[\"b\"]"},
        // An empty match is a match.
        {"m = 'abc'.match(/x*/); m[0].length + '|' + m.index;", "\"0|0\""},
        // Any other argument is no pattern.
        {"'abc'.match('b');", "[]"},
        {"'abc'.match();", "[]"},
    };
    Check(cases);
}

TEST_F(RegExpMatchTest, GlobalGivesEveryMatchedText)
{
    const ScriptCase cases[] = {
        {"'a1b22c'.match(/\\d+/g);", "[\"1\", \"22\"]"},
        {"'abc'.match(/x/g);", "[]"},
        {"'aaa'.match(/^a/g);", "[\"a\", \"a\", \"a\"]"},
        // Groups are not reported; the whole match is.
        {"'a1b2'.match(/[a-z](\\d)/g);", "[\"a1\", \"b2\"]"},
        // Empty matches: one per position, and at the end.
        {"'abc'.match(/x*/g);", "[\"\", \"\", \"\", \"\"]"},
        {"'ab'.match(/$/g);", "[\"\"]"},
        {"'a1'.match(/\\b/g);", "[\"\", \"\"]"},
        {"''.match(/x*/g);", "[\"\"]"},
        // A global match always starts at 0 and leaves lastIndex at 0.
        {"r = /c/g; s = 'abcabc'; s.search(r); r2 = s.match(r); s.search(r) + '|' + r2;", "\"2|c,c\""},
    };
    Check(cases);
}

TEST_F(RegExpSearchTest, GlobalSearchesContinueFromLastIndex)
{
    const ScriptCase cases[] = {
        {"s = 'abcabc'; s.search(/c/) + ',' + s.search(/c/);", "\"2,2\""},
        {"s = 'abcabc'; r = /c/g; s.search(r) + ',' + s.search(r) + ',' + s.search(r) + ',' + s.search(r);",
         "\"2,5,-1,2\""},
        // The constant keeps its lastIndex from one evaluation to the next.
        {"t = ''; for (i = 0; i < 4; i++) t += 'abcabc'.search(/c/g) + ','; t;", "\"2,5,-1,2,\""},
        // lastIndex beyond a shorter text: the search starts at its end.
        {"r = /c/g; 'abcabc'.search(r); 'cc'.search(r) + ',' + 'cc'.search(r);", "\"-1,0\""},
        // An empty global match leaves lastIndex where it is.
        {"r = /$/g; 'ab'.search(r) + ',' + 'ab'.search(r);", "\"2,2\""},
        // A global replace resets lastIndex.
        {"r = /c/g; s = 'abcabc'; s.search(r); s.replace(r, 'x'); s.search(r);", "2"},
        {"'abc'.search(/^/);", "0"},
        {"'abc'.search(/x/);", "-1"},
    };
    Check(cases);
}

TEST_F(RegExpReplaceTest, ReplacesTheFirstOrEveryMatch)
{
    const ScriptCase cases[] = {
        {"'John Smith'.replace(/(\\w+)\\s(\\w+)/, '$2, $1');", "\"Smith, John\""},
        {"'abcabc'.replace(/b/, 'X');", "\"aXcabc\""},
        {"'abcabc'.replace(/b/g, 'X');", "\"aXcaXc\""},
        // No match leaves the text as it is (unlike a string pattern).
        {"'abc'.replace(/x/, 'y');", "\"abc\""},
        // `^` matches at the start of every remaining text.
        {"'aaa'.replace(/^a/g, 'b');", "\"bbb\""},
        // Empty matches are not replaced.
        {"'abc'.replace(/x*/g, '-');", "\"abc\""},
        {"'abc'.replace(/$/, '!');", "\"abc\""},
        {"'abc'.replace(/b*/g, '-');", "\"a-c\""},
        {"''.replace(/^/, 'x');", "\"\""},
        // A non-global replace stops at the first non-empty match.
        {"'abcb'.replace(/x*b/, '-');", "\"a-cb\""},
        {"'aXbX'.replace(/X/i, '-');", "\"a-bX\""},
    };
    Check(cases);
}

TEST_F(RegExpReplaceTest, DollarSubstitutions)
{
    const ScriptCase cases[] = {
        {"'a.b'.replace(/\\./, '$$');", "\"a$b\""},
        {"'abc'.replace(/b/, '[$`|$\\'|$0]');", "\"a[a|c|$0]c\""},
        {"'abc'.replace(/b/, '[$&$&]');", "\"a[bb]c\""},
        // $` is the text since the end of the previous match.
        {"'abcabc'.replace(/b/g, '[$`]');", "\"a[a]ca[ca]c\""},
        {"'abcabc'.replace(/b/g, '[$\\']');", "\"a[cabc]ca[c]c\""},
        // $+: the last group of the unbroken run of matched groups.
        {"'ab'.replace(/(a)(b)?(c)?/, '[$+]');", "\"[b]\""},
        {"'a'.replace(/(a)(b)?(c)/, '[$+]');", "\"a\""},
        {"'ac'.replace(/(a)(b)?(c)/, '[$+]');", "\"[a]\""},
        {"'x'.replace(/x/, '[$+]');", "\"[]\""},
        // A group that did not match gives nothing; one digit only.
        {"'a'.replace(/(a)(b)?/, '[$2|$1]');", "\"[|a]\""},
        {"'a'.replace(/(a)/, '$10');", "\"a0\""},
        {"'a'.replace(/(a)/, '$3');", "\"\""},
        // Any other character after $ is kept with it; a final $ stays.
        {"'a'.replace(/a/, '$x$');", "\"$x$\""},
        {"'abc'.replace(/b/g, '$');", "\"a$c\""},
        {"'a1b2'.replace(/(\\d)/g, '<$1>');", "\"a<1>b<2>\""},
    };
    Check(cases);
}

TEST_F(RegExpSplitTest, SplitsAtMatches)
{
    const ScriptCase cases[] = {
        {"'a, b,c'.split(/,\\s*/);", "[\"a\", \"b\", \"c\"]"},
        {"'abc'.split(/x*/);", "[\"\", \"a\", \"b\", \"c\", \"\"]"},
        {"'a1b2c3'.split(/\\d/);", "[\"a\", \"b\", \"c\", \"\"]"},
        {"'abc'.split(/x/);", "[\"abc\"]"},
        {"''.split(/,/);", "[\"\"]"},
        // Groups are not included.
        {"'a1b'.split(/(\\d)/);", "[\"a\", \"b\"]"},
        // An empty match found ahead of the scan is used once.
        {"'ab'.split(/$/);", "[\"ab\", \"\"]"},
        // g and lastIndex play no part.
        {"r = /b/g; 'abc'.search(r); 'abcb'.split(r);", "[\"a\", \"c\", \"\"]"},
    };
    Check(cases);
}

TEST_F(RegExpSplitTest, LimitsThePieces)
{
    const ScriptCase cases[] = {
        {"'a,b,c'.split(/,/, 2);", "[\"a\", \"b\"]"},
        {"'a,b,c'.split(/,/, 3);", "[\"a\", \"b\", \"c\"]"},
        {"'a,b,c'.split(/,/, 1);", "[\"a\"]"},
        {"'abc'.split(/x/, 1);", "[\"abc\"]"},
        {"'a,b,c'.split(/,/, 0);", "[]"},
        {"'a,b,c'.split(/,/, -1);", "[]"},
        // A limit that is not an integer is no limit.
        {"'a,b,c'.split(/,/, 1.0);", "[\"a\", \"b\", \"c\"]"},
        {"'abc'.split(/x*/, 3);", "[\"\", \"a\", \"b\"]"},
    };
    Check(cases);
}

TEST_F(RegExpFlagsTest, IgnoreCaseFoldsAsciiLetters)
{
    const ScriptCase cases[] = {
        {"'ABC'.search(/b/i) + ',' + 'ABC'.search(/b/);", "\"1,-1\""},
        {"'xAbC'.match(/[a-c]+/i);", "[\"AbC\"]"},
        {"'X'.search(/[[:lower:]]/i);", "0"},
        {"s = String.fromCharCode(0xC9); s.search(/\\xc9/) + ',' + s.search(/\\xe9/i);", "\"0,-1\""},
    };
    Check(cases);
}

TEST_F(RegExpFlagsTest, MultiLineMatchesAtLineBreaks)
{
    const ScriptCase cases[] = {
        {"'a\\nb'.match(/^b/);", "null"},
        {"'a\\nb'.match(/^b/m);", "[\"b\"]"},
        {"'a\\nb'.search(/a$/) + ',' + 'a\\nb'.search(/a$/m);", "\"-1,0\""},
        {"'a\\nb\\nc'.match(/^\\w/gm);", "[\"a\", \"b\", \"c\"]"},
        {"'a\\nb\\nc'.replace(/$/gm, ';');", "\"a\\u000Ab\\u000Ac\""},
        // `.` never matches a line break.
        {"'a\\nb'.search(/a.b/) + ',' + 'a\\nb'.search(/a.b/m) + ',' + 'a\\rb'.search(/a.b/);", "\"-1,-1,-1\""},
        {"'a\\tb'.search(/a.b/);", "0"},
    };
    Check(cases);
}

TEST_F(RegExpTextTest, CodeUnitsBeyondAscii)
{
    const ScriptCase cases[] = {
        // Positions count code units; surrogates are separate units.
        {"s = String.fromCharCode(0x20AC, 0xD83D, 0xDE00, 0x41); s.search(/A/);", "3"},
        {"s = String.fromCharCode(0xD83D, 0xDE00); s.match(/./g);", "[\"\\uD83D\", \"\\uDE00\"]"},
        {"s = String.fromCharCode(0x3B1, 0x3B2); s.replace(/./, 'x');", "\"x\\u03B2\""},
        // Classes know ASCII only.
        {"s = String.fromCharCode(0xE9, 0x3B1, 0x61); s.search(/\\w/) + ',' + s.search(/[[:alpha:]]/);",
         "\"2,2\""},
        {"s = String.fromCharCode(0xA0, 0x20); s.search(/\\s/);", "1"},
        // A pattern's 8-bit characters are read as Windows-1252.
        {"s = 'x' + String.fromCharCode(0xE9, 0x20AC); s.search(/\\xe9\\x80/);", "1"},
    };
    Check(cases);
}

TEST_F(RegExpTextTest, CodeUnitZeroIsAnOrdinaryCharacter)
{
    const ScriptCase cases[] = {
        {"s = 'a' + String.fromCharCode(0) + 'b'; s.search(/b/);", "2"},
        {"s = 'a' + String.fromCharCode(0) + 'b'; s.replace(/\\c@/, '-');", "\"a-b\""},
        {"s = 'a' + String.fromCharCode(0) + 'b'; s.split(/\\c@/);", "[\"a\", \"b\"]"},
        {"s = 'a' + String.fromCharCode(0) + 'b'; s.match(/a.b/);", "[\"a\\u0000b\"]"},
        {"s = 'a' + String.fromCharCode(0) + 'bb'; s.replace(/b/g, 'c');", "\"a\\u0000cc\""},
    };
    Check(cases);
}

// Patterns that source text cannot hold, made the way the loader makes them.
TEST_F(RegExpTest, PatternsFromModuleConstants)
{
    struct Case {
        std::u16string pattern;
        std::uint8_t flags;
        const char* source;
        const char* result;
        const char* trace = "";
    };
    const Case cases[] = {
        {u"", 0, "'abc'.match(r);", "[\"\"]"},
        {u"", 0, "'abc'.replace(r, 'x');", "\"abc\""},
        {u"", 0, "'abc'.split(r);", "[\"\", \"a\", \"b\", \"c\", \"\"]"},
        {u"", 1, "'abc'.match(r);", "[\"\", \"\", \"\", \"\"]"},
        {std::u16string(u"b\0c", 3), 0, "'abd'.search(r);", "1"},
        {std::u16string(u"\0c", 2), 0, "'abc'.replace(r, 'x');", "\"abc\""},
        // Code units are 16 bits on every target.
        {u"\\x{FFFF}", 0, "('a' + String.fromCharCode(0xFFFF)).search(r);", "1"},
        {u"\\x{10000}", 0, "r;", "null", "RegExp runtime error: Invalid content of repeat range.\r\n"},
        {u"[\\x{D800}-\\x{DBFF}]", 0, "('a' + String.fromCharCode(0xD83D, 0xDE00)).search(r);", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        NewEngine();
        ASSERT_TRUE(ctx->makeRegExp);
        ctx->globals[InternAtom(ctx, "r")] = ctx->makeRegExp(ctx, c.pattern, c.flags);
        EXPECT_EQ(Run(c.source), c.result);
        EXPECT_EQ(TakeTrace(), c.trace);
    }
}

// A pattern of n groups "(a)" and a subject of n letters "a".
std::string ManyGroups(int n, const std::string& tail)
{
    std::string pattern;
    for (int i = 0; i < n; ++i)
        pattern += "(a)";
    return "s = '" + std::string(static_cast<std::size_t>(n), 'a') + "'; m = s.match(/" + pattern + "/); " + tail;
}

TEST_F(RegExpMatchTest, AtMost255EntriesAreReported)
{
    std::string g255 = ManyGroups(255, "m.length + ',' + m[254] + ',' + m[0].length;");
    std::string g300 = ManyGroups(300, "m.length + ',' + m[0].length;");
    std::string g254 = ManyGroups(254, "m.length;");
    std::string replace = "s = 'abcdefghij'; s.replace(/(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)/, '$9$1$+');";
    const ScriptCase cases[] = {
        {g255.c_str(), "\"255,a,255\""},
        {g300.c_str(), "\"255,300\""},
        {g254.c_str(), "255"},
        {replace.c_str(), "\"iaj\""},
    };
    Check(cases);
}

TEST_F(RegExpFailureTest, PatternsThatDoNotCompileAreNull)
{
    const ScriptCase cases[] = {
        {"r = /a(/; r === null;", "true",
         "RegExp runtime error: Unmatched marking parenthesis ( or \\(.\r\n"},
        // The constant is made when the module loads, run or not.
        {"function f() { return /[b/; } 1;", "1",
         "RegExp runtime error: Unmatched [ or [^ in character class declaration.\r\n"},
        {"'abc'.match(/a(/);", "[]", "RegExp runtime error: Unmatched marking parenthesis ( or \\(.\r\n"},
        {"'abc'.split(/x{2,1}/);", "[\"abc\"]", "RegExp runtime error: Invalid content of repeat range.\r\n"},
        {"'abc'.replace(/a(?z)/, 'y');", "\"\"",
         "RegExp runtime error: Invalid or unterminated Perl (?...) sequence.\r\n"},
        {"'abc'.search(/a**/);", "-1",
         "RegExp runtime error: Invalid preceding regular expression prior to repetition operator.\r\n"},
    };
    Check(cases);
}

TEST_F(RegExpFailureTest, SearchesTooComplexToFinishFindNothing)
{
    std::string run(40, 'a');
    std::string search = "'" + run + "'.search(/(a*)*b/);";
    std::string match = "'" + run + "'.match(/(a*)*b/g);";
    std::string replace = "'" + run + "'.replace(/(a*)*b/g, 'x').length;";
    std::string split = "'" + run + "'.split(/(a*)*b/).length;";
    const ScriptCase cases[] = {
        {search.c_str(), "-1", COMPLEXITY_LINE},
        {match.c_str(), "[]", COMPLEXITY_LINE},
        {replace.c_str(), "40", COMPLEXITY_LINE},
        {split.c_str(), "1", COMPLEXITY_LINE},
    };
    Check(cases);
}

} // namespace
} // namespace zelph::test
