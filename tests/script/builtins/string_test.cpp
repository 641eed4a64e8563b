// The String class as scripts see it: the class's call and construct, length,
// and every method. Non-ASCII and NUL code units come from fromCharCode (string
// constants are 8-bit text).
#include "tests/script/builtins/script_test.h"

#include "script/builtins/string_internal.h"
#include "script/vm/context.h"
#include "script/vm/conversions.h"

namespace zelph::test {
namespace {

using StringTest = ScriptTest;
using StringPieceTest = ScriptTest;
using StringSearchTest = ScriptTest;
using StringSplitTest = ScriptTest;
using StringHtmlTest = ScriptTest;
using StringRegExpHookTest = ScriptTest;

// A script object whose text is "T" and which counts its conversions.
#define TEXT_OBJECT "o = new Object(); n = 0; o.toString = function() { n++; return 'T'; }; "

// String called as a function gives text. The cases expect null to read as "undefined" and an
// array as its joined elements. An object's own toString runs exactly once, so TEXT_OBJECT's
// counter n ends at 1 and the case's result is "T1".
TEST_F(StringTest, CallConvertsItsArgument)
{
    const ScriptCase cases[] = {
        {"String(12);", "\"12\""},
        {"String(2.5);", "\"2.5\""},
        {"String(null);", "\"undefined\""},
        {"String(true) + String([1, 2]);", "\"true1,2\""},
        {"String();", "\"\""},
        {TEXT_OBJECT "String(o) + n;", "\"T1\""},
    };
    Check(cases);
}

TEST_F(StringTest, ConstructMakesAStringWithItsOwnProperties)
{
    // new String(42) + 1 gives "421": the constructed value is a string, so + joins text instead
    // of adding numbers.
    const ScriptCase cases[] = {
        {"s = new String('ab'); typeof s + ' ' + s + ' ' + s.length;", "\"string ab 2\""},
        {"new String();", "\"\""},
        {"new String(42) + 1;", "\"421\""},
        {"s = new String('ab'); s.x = 5; s.x;", "5"},
        // The property object belongs to the new string, not to the argument.
        {"a = 'x' + 'y'; b = new String(a); b.p = 1; typeof a.p;", "\"undefined\"",
         "Warning: using undefined property \"p\"\r\n"},
        // Its __proto__ is String's prototype object: methods added there apply.
        {"String.__proto__.twice = function() { return this + this; }; s = new String('ab'); s.twice();",
         "\"abab\""},
        // (A string's __proto__ is its property object.)
        {"s = new String('ab'); s.__proto__.__proto__ === String.__proto__;", "true"},
    };
    // Check makes a fresh engine for each case, so the twice method added to String.__proto__ by
    // one case is gone in the next.
    Check(cases);
}

TEST_F(StringTest, LengthCountsCodeUnitsAndCannotBeWritten)
{
    // Writing length is ignored without a warning: both the plain and the constructed string keep
    // 3, and the cases expect an empty trace.
    const ScriptCase cases[] = {
        {"'abc'.length;", "3"},
        {"''.length;", "0"},
        {"String.fromCharCode(8364, 0, 233).length;", "3"},
        {"s = 'abc'; s.length = 7; s.length;", "3"},
        {"s = new String('abc'); s.length = 1; s.length;", "3"},
    };
    Check(cases);
}

TEST_F(StringTest, CharAtTakesOnlyIntegerIndexes)
{
    // 4294967297 is 2^32 + 1, whose low 32 bits are 1, giving "b". 4294967295 keeps all 32 bits
    // set, past the end, giving "". Only true integers count as indexes: 1.0, '1' and no argument
    // all give "".
    const ScriptCase cases[] = {
        {"'abc'.charAt(1);", "\"b\""},
        {"'abc'.charAt(0) + 'abc'.charAt(2);", "\"ac\""},
        {"'abc'.charAt(1.0);", "\"\""},
        {"'abc'.charAt('1');", "\"\""},
        {"'abc'.charAt();", "\"\""},
        {"'abc'.charAt(3);", "\"\""},
        {"'abc'.charAt(5);", "\"\""},
        {"'abc'.charAt(-1);", "\"\""},
        // Positions are the low 32 bits of the integer.
        {"'abc'.charAt(4294967297);", "\"b\""},
        {"'abc'.charAt(4294967295);", "\"\""},
    };
    Check(cases);
}

TEST_F(StringTest, CharCodeAt)
{
    // With no argument charCodeAt reads position 0 (97). Where charAt answers "", charCodeAt
    // answers NaN: for '1', 0.0, out of range and an empty receiver.
    const ScriptCase cases[] = {
        {"'abc'.charCodeAt();", "97"},
        {"'abc'.charCodeAt(2);", "99"},
        {"'abc'.charCodeAt('1');", "NaN"},
        {"'abc'.charCodeAt(0.0);", "NaN"},
        {"'abc'.charCodeAt(3);", "NaN"},
        {"'abc'.charCodeAt(-1);", "NaN"},
        {"''.charCodeAt();", "NaN"},
        {"String.fromCharCode(65535, 8364).charCodeAt(1);", "8364"},
        {"String.fromCharCode(65535).charCodeAt(0);", "65535"},
    };
    Check(cases);
}

TEST_F(StringTest, ConcatAppendsTheTextOfEveryArgument)
{
    // n ends at 2 because o is converted once per occurrence. In the last case s[4] = 65 writes
    // past the end of "abc", and position 3 reads as a space. The concat result still ends "abc!",
    // so the receiver was read first.
    const ScriptCase cases[] = {
        {"'a'.concat('b', 1, 2.5, null, [1, 2], true);", "\"ab12.5undefined1,2true\""},
        {"'a'.concat();", "\"a\""},
        {TEXT_OBJECT "'x'.concat(o, '-', o) + n;", "\"xT-T2\""},
        // The receiver's text is taken before an argument's toString changes it.
        {"s = 'ab' + 'c'; o = new Object(); o.toString = function() { s[4] = 65; return '!'; }; "
         "s.concat(o) + '|' + s;",
         "\"abc!|abc A\""},
    };
    Check(cases);
}

TEST_F(StringTest, FromCharCodeMakesOneUnitPerArgument)
{
    // 65601 is 65536 + 65, whose low 16 bits give "A". -1 and -1.5 (truncated to -1) both give
    // 0xFFFF, and 65.99 truncates to 65. '-65471' wraps to 65 and '18446744073709551681' is 2^64 +
    // 65, so both give "A". '6x7' stops after the 6.
    const ScriptCase cases[] = {
        {"String.fromCharCode(72, '105', 33.9);", "\"Hi!\""},
        {"String.fromCharCode();", "\"\""},
        // Integers and truncated floats keep their low 16 bits.
        {"String.fromCharCode(65601, -1, 65.99, -1.5);", "\"A\\uFFFFA\\uFFFF\""},
        {"String.fromCharCode(1e300, 0);", "\"\\u0000\\u0000\""},
        // Strings read as wtoi reads them.
        {"String.fromCharCode(' \\t+66', '-65471', '6x7', 'x', '', '- 5');",
         "\"BA\\u0006\\u0000\\u0000\\u0000\""},
        {"String.fromCharCode('18446744073709551681');", "\"A\""},
        // Anything else gives a unit 0.
        {"String.fromCharCode(true, null, [65], NaN).length;", "4"},
        {"String.fromCharCode(true, null, [65], NaN).charCodeAt(2);", "0"},
        // A receiver makes no difference.
        {"'zz'.fromCharCode(97, 98);", "\"ab\""},
    };
    Check(cases);
}

TEST_F(StringTest, CaseMappingChangesOnlyAsciiLetters)
{
    // '@', '[', '`' and '{' lie just outside A–Z and a–z and are unchanged, as are code units 201
    // and 233.
    const ScriptCase cases[] = {
        {"('AbC-Zz@[`{' + String.fromCharCode(201, 233)).toLowerCase();", "\"abc-zz@[`{\\u00C9\\u00E9\""},
        {"('AbC-Zz@[`{' + String.fromCharCode(201, 233)).toUpperCase();", "\"ABC-ZZ@[`{\\u00C9\\u00E9\""},
        {"''.toUpperCase();", "\"\""},
        // The result is a new string that can be changed in place.
        {"t = 'abc'; s = t.toUpperCase(); s[0] = 97; s + t;", "\"aBCabc\""},
    };
    Check(cases);
}

TEST_F(StringTest, ToStringAndValueOf)
{
    // The class's own text is "[Object String]" with a capital O. Concatenating the class gives
    // the same text.
    const ScriptCase cases[] = {
        {"'ab'.toString();", "\"ab\""},
        {"'ab'.valueOf();", "\"ab\""},
        {"new String('q').valueOf();", "\"q\""},
        {"String.toString();", "\"[Object String]\""},
        {"String.valueOf() === String;", "true"},
        {"'' + String;", "\"[Object String]\""},
    };
    Check(cases);
}

TEST_F(StringTest, MethodsOtherThanTheClassFormsNeedAReceiver)
{
    // On the class object only fromCharCode is answered. Any instance method called there is
    // unknown, warns once and gives undefined.
    const ScriptCase cases[] = {
        {"String.charAt(1);", "undefined", "Warning: unknown method \"charAt\"\r\n"},
        {"String.bold();", "undefined", "Warning: unknown method \"bold\"\r\n"},
        {"String.fromCharCode(79, 75);", "\"OK\""},
    };
    Check(cases);
}

// Concatenation appends into a buffer that strings built from the same text
// share; no string may see what is appended to another, or a change made in
// place to another.
TEST_F(StringTest, ConcatenatedStringsNeverSeeEachOther)
{
    // First case: b = a shares a's 40 x's, then each appends its own letter. Each ends 41 long
    // with only its own last letter. Fourth case: a[45] = 'E' grows a to 46 and fills 40–44 with
    // spaces, while b stays 40. Sixth case: u is 4 × 36 = 144 units. Units 70–73 are s[34], s[35],
    // s[0] and s[1], giving "89ab".
    const ScriptCase cases[] = {
        {"a = ''; for (i = 0; i < 40; i++) a += 'x'; b = a; a += 'Y'; b += 'Z'; "
         "a.substring(38) + '|' + b.substring(38) + '|' + a.length + b.length;",
         "\"xxY|xxZ|4141\""},
        {"a = ''; for (i = 0; i < 40; i++) a += 'x'; b = a + 'B'; c = a + 'C'; d = b + 'D'; "
         "b.substring(39) + c.substring(39) + d.substring(39);",
         "\"xBxCxBD\""},
        // Changes in place copy a shared text first.
        {"a = ''; for (i = 0; i < 40; i++) a += 'x'; b = a + 'y'; a[0] = 'Q'; b[1] = 'R'; "
         "a.substring(0, 3) + '|' + b.substring(0, 3) + '|' + b.substring(39);",
         "\"Qxx|xRx|xy\""},
        {"a = ''; for (i = 0; i < 40; i++) a += 'x'; b = a + ''; a[45] = 'E'; "
         "a.length + ':' + b.length + ':' + a.substring(40) + ':' + (b + 'k').substring(39);",
         "\"46:40:     E:xk\""},
        {"a = ''; for (i = 0; i < 40; i++) a += 'x'; b = a + 'y'; b[50] = 'F'; c = a + 'z'; "
         "c.substring(38) + '|' + b.substring(38, 42);",
         "\"xxz|xxy \""},
        {"s = 'abcdefghijklmnopqrstuvwxyz0123456789'; t = s + s; u = t + t; u.length + u.substring(70, 74);",
         "\"14489ab\""},
        // A long build stays linear: 200000 appends.
        {"s = ''; for (i = 0; i < 200000; i++) s += 'ab'; s.length + s.substring(399998);", "\"400000ab\""},
    };
    Check(cases);
}

TEST_F(StringPieceTest, Slice)
{
    // Negative positions count from the end: on length 6, -3 and -1 become 3 and 5, giving "de". A
    // start at or after the end gives "". Non-integer arguments (1.0, 2.0) or no arguments give
    // "", not a default.
    const ScriptCase cases[] = {
        {"'abcdef'.slice(-3, -1);", "\"de\""},
        {"'abcdef'.slice(4, 2);", "\"\""},
        {"'abcdef'.slice(2);", "\"cdef\""},
        {"'abcdef'.slice(1, 100);", "\"bcdef\""},
        {"'abcdef'.slice(-10);", "\"abcdef\""},
        {"'abcdef'.slice(-2, 6);", "\"ef\""},
        {"'abcdef'.slice(0, -10);", "\"\""},
        {"'abcdef'.slice(3, 3);", "\"\""},
        {"'abcdef'.slice(1.0);", "\"\""},
        {"'abcdef'.slice(1, 2.0);", "\"\""},
        {"'abcdef'.slice();", "\"\""},
    };
    Check(cases);
}

TEST_F(StringPieceTest, Substr)
{
    // A non-integer length such as 1.5 is treated as absent, so the piece runs to the end
    // ("cdef"). A negative length gives "", and a string start '1' gives "".
    const ScriptCase cases[] = {
        {"'abcdef'.substr(-2);", "\"ef\""},
        {"'abcdef'.substr(1, 3);", "\"bcd\""},
        {"'abcdef'.substr(4, 10);", "\"ef\""},
        {"'abcdef'.substr(1, -1);", "\"\""},
        {"'abcdef'.substr(10);", "\"\""},
        {"'abcdef'.substr(-10, 2);", "\"ab\""},
        {"'abcdef'.substr(2, 1.5);", "\"cdef\""},
        {"'abcdef'.substr('1');", "\"\""},
    };
    Check(cases);
}

TEST_F(StringPieceTest, SubstringNeverSwapsItsArguments)
{
    // A start after the end gives "" instead of swapping, and a negative start clamps to 0. An end
    // of 2.0 counts as absent ("bcdef"), but a start of 1.0 gives "".
    const ScriptCase cases[] = {
        {"'abcdef'.substring(4, 1);", "\"\""},
        {"'abcdef'.substring(-2, 3);", "\"abc\""},
        {"'abcdef'.substring(2, -1);", "\"\""},
        {"'abcdef'.substring(2);", "\"cdef\""},
        {"'abcdef'.substring(2, 100);", "\"cdef\""},
        {"'abcdef'.substring(3, 3);", "\"\""},
        {"'abcdef'.substring(1, 2.0);", "\"bcdef\""},
        {"'abcdef'.substring(7);", "\"\""},
        {"'abcdef'.substring(1.0);", "\"\""},
        // A piece is a copy: changing it leaves the receiver alone.
        {"t = 'ab' + 'cd'; u = t.substring(0); u[0] = 120; t + u;", "\"abcdxbcd\""},
    };
    Check(cases);
}

TEST_F(StringSearchTest, IndexOf)
{
    // A start of -1 finds nothing rather than clamping to 0. 4294967299 is 2^32 + 3 and searches
    // from 3. An empty search text is found at any start up to the length (5 in "hello") but not
    // at 6. A unit 0 in the receiver does not end the search.
    const ScriptCase cases[] = {
        {"'hello'.indexOf('l');", "2"},
        {"'hello'.indexOf('l', 3);", "3"},
        {"'hello'.indexOf('l', 4);", "-1"},
        {"'hello'.indexOf('lo', 3);", "3"},
        {"'hello'.indexOf('lo', 4);", "-1"},
        {"'hello'.indexOf('l', -1);", "-1"},
        {"'hello'.indexOf('l', 2.5);", "2"},
        {"'hello'.indexOf('');", "0"},
        {"'hello'.indexOf('', 5);", "5"},
        {"'hello'.indexOf('', 6);", "-1"},
        {"'hello'.indexOf('hello!');", "-1"},
        {"'hello'.indexOf();", "-1"},
        {"'a1b1'.indexOf(1);", "1"},
        {"'hello'.indexOf('l', 4294967299);", "3"},
        {"('ab' + String.fromCharCode(0) + 'cd').indexOf('cd');", "3"},
        {TEXT_OBJECT "('xT' + n).indexOf(o);", "1"},
    };
    Check(cases);
}

TEST_F(StringSearchTest, LastIndexOf)
{
    // The start is where the match may begin at most: 2 finds the "l" at 2, and 1 finds none. 99
    // clamps to the last position. The non-integer 2.0 is ignored, so the whole text is searched
    // and "o" is found at 4.
    const ScriptCase cases[] = {
        {"'abc'.lastIndexOf('');", "3"},
        {"'hello'.lastIndexOf('l');", "3"},
        {"'hello'.lastIndexOf('l', 2);", "2"},
        {"'hello'.lastIndexOf('l', 1);", "-1"},
        {"'hello'.lastIndexOf('l', 99);", "3"},
        {"'hello'.lastIndexOf('lo', 99);", "3"},
        {"'hello'.lastIndexOf('h', 0);", "0"},
        {"'hello'.lastIndexOf('l', -1);", "-1"},
        {"'hello'.lastIndexOf('o', 2.0);", "4"},
        {"'hello'.lastIndexOf('', 2);", "2"},
        {"'hi'.lastIndexOf('hello');", "-1"},
        {"'hello'.lastIndexOf();", "-1"},
    };
    Check(cases);
}

TEST_F(StringSearchTest, ReplaceSwapsTheFirstOccurrenceLiterally)
{
    // Dollar signs are copied as they are. Both a missing occurrence and a non-string argument
    // give "" rather than the receiver. The search stops at a unit 0: the "l" after it in the
    // receiver is never found, and "l\0zz" searches as "l".
    const ScriptCase cases[] = {
        {"'hello'.replace('l', 'L');", "\"heLlo\""},
        {"'hello'.replace('ll', '[$&]');", "\"he[$&]o\""},
        {"'hello'.replace('', 'X');", "\"Xhello\""},
        {"'hello'.replace('hello', '');", "\"\""},
        // No occurrence gives "", not the receiver.
        {"'hello'.replace('z', 'Z');", "\"\""},
        {"'hello'.replace('l', 5);", "\"\""},
        {"'hello'.replace(5, 'x');", "\"\""},
        {"'hello'.replace('l');", "\"\""},
        {"'h5llo'.replace(5, 'e');", "\"\""},
        // The search stops at a unit 0 in either text; the replacement is whole.
        {"('a' + String.fromCharCode(0) + 'l').replace('l', 'L');", "\"\""},
        {"'hello'.replace('l' + String.fromCharCode(0) + 'zz', 'L');", "\"heLlo\""},
        {"'ab'.replace('a', 'x' + String.fromCharCode(0) + 'y');", "\"x\\u0000yb\""},
    };
    Check(cases);
}

TEST_F(StringSearchTest, SearchAndMatchWithStrings)
{
    // A string argument gives its position, while a number gives -1 even when its digits occur.
    // match with a string gives an empty array, with typeof "object" and length 0.
    const ScriptCase cases[] = {
        {"'hello'.search('ll');", "2"},
        {"'hello'.search('z');", "-1"},
        {"'hello'.search('');", "0"},
        {"'hello'.search();", "-1"},
        {"'h5'.search(5);", "-1"},
        {"'abc'.match('b');", "[]"},
        {"'abc'.match();", "[]"},
        {"m = 'abc'.match('b'); typeof m + m.length;", "\"object0\""},
    };
    Check(cases);
}

TEST_F(StringSplitTest, StringSeparators)
{
    // Matches are taken left to right without overlap, so 'aaa' by 'aa' gives "" and "a". A limit
    // of 2.0 counts as absent, and 0 or -1 give an empty array. The pieces are strings: '1' + 1 is
    // "11".
    const ScriptCase cases[] = {
        {"'aXbXc'.split('X', 2);", "[\"a\", \"b\"]"},
        {"'aXbXc'.split('X');", "[\"a\", \"b\", \"c\"]"},
        {"'a,b,'.split(',');", "[\"a\", \"b\", \"\"]"},
        {"'a--b'.split('-');", "[\"a\", \"\", \"b\"]"},
        {"'aaa'.split('aa');", "[\"\", \"a\"]"},
        {"'abc'.split('abc');", "[\"\", \"\"]"},
        {"'abc'.split('x');", "[\"abc\"]"},
        {"''.split(',');", "[\"\"]"},
        {"'aXbXc'.split('X', 3);", "[\"a\", \"b\", \"c\"]"},
        {"'aXbXc'.split('X', 2.0);", "[\"a\", \"b\", \"c\"]"},
        {"'a,b'.split(',', 0);", "[]"},
        {"'a,b'.split(',', -1);", "[]"},
        {"a = 'a,b,c'.split(','); a.length + a[2];", "\"3c\""},
        {"'1,2'.split(',')[0] + 1;", "\"11\""},
    };
    Check(cases);
}

TEST_F(StringSplitTest, EmptySeparatorAndOtherArguments)
{
    // An empty separator splits into single units, and an empty receiver then gives an empty
    // array. A missing or non-string separator gives the whole text as one piece, even with a
    // limit of 0.
    const ScriptCase cases[] = {
        {"'abc'.split('');", "[\"a\", \"b\", \"c\"]"},
        {"'abc'.split('', 2);", "[\"a\", \"b\"]"},
        {"''.split('');", "[]"},
        {"'abc'.split();", "[\"abc\"]"},
        {"'abc'.split(5);", "[\"abc\"]"},
        {"'a5b'.split(5, 0);", "[\"a5b\"]"},
        {"a = 'abc'.split(); a.length;", "1"},
    };
    Check(cases);
}

TEST_F(StringHtmlTest, EveryTag)
{
    const ScriptCase cases[] = {
        {"'ab'.anchor('n');", "\"<A NAME=\\u0022n\\u0022>ab</A>\""},
        {"'ab'.anchor();", "\"<A NAME=\\u0022\\u0022>ab</A>\""},
        {"'ab'.big();", "\"<BIG>ab</BIG>\""},
        {"'ab'.blink();", "\"<BLINK>ab</BLINK>\""},
        {"'ab'.bold();", "\"<B>ab</B>\""},
        {"'ab'.fixed();", "\"<TT>ab</TT>\""},
        {"'ab'.fontColor('red');", "\"<FONT COLOR=\\u0022red\\u0022>ab</FONT>\""},
        {"'ab'.fontSize(3);", "\"<FONT SIZE=\\u00223\\u0022>ab</FONT>\""},
        {"'ab'.italics();", "\"<I>ab</I>\""},
        {"'ab'.link('u.htm');", "\"<A HREF=\\u0022u.htm\\u0022>ab</A>\""},
        {"'ab'.small();", "\"<SMALL>ab</SMALL>\""},
        {"'ab'.strike();", "\"<STRIKE>ab</STRIKE>\""},
        {"'ab'.sub();", "\"<SUB>ab</SUB>\""},
        {"'ab'.sup();", "\"<SUP>ab</SUP>\""},
        {"'ab'.big(1);", "\"<BIG>ab</BIG>\""},
        {TEXT_OBJECT "'ab'.fontColor(o) + n;", "\"<FONT COLOR=\\u0022T\\u0022>ab</FONT>1\""},
    };
    Check(cases);
}

TEST_F(StringHtmlTest, ResultsAreCutAt1023Units)
{
    // "<B>" + 1016 x + "</B>" is 3 + 1016 + 4 = 1023 units, which fits exactly. With 1017 x it
    // would be 1024, so the final ">" is cut. In the anchor, the 2000-unit name fills the 1023
    // units before the receiver "r", so indexOf finds -1.
    const ScriptCase cases[] = {
        {"s = ''; for (i = 0; i < 1100; i++) s += 'x'; b = s.bold(); [b.length, b.substr(0, 4), b.substr(1021)];",
         "[1023, \"<B>x\", \"xx\"]"},
        {"s = ''; for (i = 0; i < 1016; i++) s += 'x'; b = s.bold(); [b.length, b.substr(1017)];",
         "[1023, \"xx</B>\"]"},
        {"s = ''; for (i = 0; i < 1017; i++) s += 'x'; b = s.bold(); [b.length, b.substr(1017)];",
         "[1023, \"xxx</B\"]"},
        // A long attribute crowds out the receiver.
        {"n = ''; for (i = 0; i < 2000; i++) n += 'n'; a = 'r'.anchor(n); [a.length, a.charAt(1022), a.indexOf('r')];",
         "[1023, \"n\", -1]"},
        // The receiver is read after the attribute's toString ran.
        {"s = 'ab' + 'c'; o = new Object(); o.toString = function() { s[4] = 66; return 'n'; }; s.anchor(o);",
         "\"<A NAME=\\u0022n\\u0022>abc B</A>\""},
    };
    Check(cases);
}

// The RegExp forms go to what the RegExp class installs: here, stand-ins that
// treat arrays as regular expressions and answer with their own results.
bool ArrayIsRegExp(Context*, const Value& v)
{
    // Makes every array count as a pattern, so the array cases below reach the installed forms.
    return v.tag == kArray;
}

Value FakeMatch(Context* ctx, const Value& self, const Value&)
{
    // Answers with the receiver's text and ignores the pattern. The result shows which method was
    // called and on what.
    return NewString(ctx, u"match:" + std::u16string(self.s->View()));
}

Value FakeReplace(Context* ctx, const Value& self, const Value&, const Value& replacement)
{
    // Reads the replacement as a string. The 'ab'.replace([1], 5) case expects "", which this form
    // would never produce.
    return NewString(ctx, u"replace:" + std::u16string(self.s->View()) + u":" +
                              std::u16string(replacement.s->View()));
}

Value FakeSearch(Context*, const Value&, const Value&)
{
    // A fixed 42 shows that search returns the form's value unchanged.
    return Value::Integer(42);
}

Value FakeSplit(Context*, const Value&, const Value&, std::int64_t limit)
{
    // Returning the limit shows what split passes: 2147483647 when no limit is given, and 3 for a
    // limit of 3.
    return Value::Integer(limit);
}

TEST_F(StringRegExpHookTest, RegExpArgumentsGoToTheInstalledForms)
{
    // Only the forms a case needs are filled in; each points at one of the functions above.
    StringRegExpForms forms;
    forms.isRegExp = ArrayIsRegExp;
    forms.match = FakeMatch;
    forms.replace = FakeReplace;
    forms.search = FakeSearch;
    forms.split = FakeSplit;
    const ScriptCase cases[] = {
        {"'ab'.match([1]);", "\"match:ab\""},
        {"'ab'.replace([1], 'x');", "\"replace:ab:x\""},
        {"'ab'.replace([1], 5);", "\"\""},
        {"'ab'.search([1]);", "42"},
        {"'ab'.split([1]);", "2147483647"},
        {"'ab'.split([1], 3);", "3"},
        {"'ab'.search('b');", "1"},
    };
    // Check would make a fresh engine without the forms, so this loop makes the engine and then
    // installs the forms into its context in that order.
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.source);
        NewEngine();
        InstallStringRegExpForms(ctx, forms);
        // Unlike Check, the trace is not compared here.
        EXPECT_EQ(Run(c.source), c.result);
    }
}

TEST_F(StringRegExpHookTest, WithoutRegExpFormsOtherValuesAreNotPatterns)
{
    // With no forms installed here, an array is not a pattern: match gives [], replace "", search
    // -1 and split one whole piece.
    const ScriptCase cases[] = {
        {"'ab'.match([1]);", "[]"},
        {"'ab'.replace([1], 'x');", "\"\""},
        {"'ab'.search([1]);", "-1"},
        {"'ab'.split([1]);", "[\"ab\"]"},
    };
    Check(cases);
}

} // namespace
} // namespace zelph::test
