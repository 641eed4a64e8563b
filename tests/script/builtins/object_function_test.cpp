// Object and Function as scripts see them: construction, the conversions they
// answer, and functions compiled from text.
#include "tests/script/builtins/script_test.h"

namespace zelph::test {
namespace {

using ObjectFunctionTest = ScriptTest;

TEST_F(ObjectFunctionTest, ObjectMakesObjectsOrConvertsItsArgument)
{
    const ScriptCase cases[] = {
        {"typeof Object() + ' ' + typeof Object(undefined) + ' ' + typeof Object(null);", "\"object object object\""},
        {"Object(undefined, 1);", "failed: Runtime error: Can't convert to object"},
        {"typeof new Object(undefined, 1);", "\"object\""},
        {"Object(5) + Object(true) + Object('s');", "\"6s\""},
        {"a = [1]; Object(a) == a;", "true"},
        {"o = {}; new Object(o) == o;", "true"},
        {"s = 'text'; t = new Object(s); t + ':' + (t == s);", "\"text:true\""},
        {"Object.toSource();", "\"new Object()\""},
        {"({}).toSource();", "undefined"},
        {"({}).toString() + ' ' + Object.toString();", "\"[object Object] [type Function]\""},
        {"o = {}; o.valueOf() == o && Object.valueOf() == Object;", "true"},
        {"o = {}; o.hasOwnProperty('x');", "undefined", "Warning: unknown method \"hasOwnProperty\"\r\n"},
    };
    Check(cases);
}

TEST_F(ObjectFunctionTest, NewFunctionCompilesItsArgumentsAsText)
{
    const ScriptCase cases[] = {
        {"f = new Function('a', 'b', 'return a+b'); f(2, 3);", "5"},
        {"f = new Function('return 1'); f();", "1"},
        {"f = new Function(); typeof f + ' ' + f();", "\"function undefined\""},
        // A non-string parameter writes nothing, but the separator after the
        // previous one stays: "function (a, b) {return a}"...
        {"f = new Function('a', 7, 'b', 'return a + b'); f(4, 5);", "9"},
        // ... and "function (a, ) {return a}" does not compile.
        {"new Function('a', 7, 'return a');", "null"},
        {"new Function('{');", "null"},
        {"f = new Function('return 7'); g = new Function('return 8'); f() * 10 + g();", "78"},
        // The function is a global of its own, like any anonymous function.
        {"f = function () { return 1; }; g = new Function('return 2'); h = function () { return 3; }; "
         "f() * 100 + g() * 10 + h();",
         "123"},
        {"Function.toString() + ' ' + (new Function('')).toString();", "\"[object Function] [object Function]\""},
        {"function k() {} k.valueOf() == k && Function.valueOf() == Function;", "true"},
        {"Function('return 1');", "undefined", "Warning: call a undefined function\r\n"},
    };
    Check(cases);
}

} // namespace
} // namespace zelph::test
