// String's members, shared by the files of the class: the method operations
// (string_methods, string_search, string_html) that string_class dispatches to
// by Atom, and the argument helpers they share.
#pragma once

#include "script/builtins/class_util.h"
#include "script/vm/native_class.h"
#include "script/vm/value.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace zelph {

// A String method: self is the receiver string, or null when the method is
// called on the class (only members marked for the class see that).
using StringMethodFn = Value (*)(Context* ctx, const Value* self, const Value* args);

// The regular-expression forms of match, replace, search and split. The RegExp
// class installs them when it registers (after String); until then no value is
// a RegExp, so match gives an empty array, replace "", search -1 and split an
// array holding the receiver.
struct StringRegExpForms {
    bool (*isRegExp)(Context* ctx, const Value& v) = nullptr;
    Value (*match)(Context* ctx, const Value& self, const Value& regexp) = nullptr;
    // The replacement is a string Value.
    Value (*replace)(Context* ctx, const Value& self, const Value& regexp, const Value& replacement) = nullptr;
    Value (*search)(Context* ctx, const Value& self, const Value& regexp) = nullptr;
    Value (*split)(Context* ctx, const Value& self, const Value& regexp, std::int64_t limit) = nullptr;
};
void InstallStringRegExpForms(Context* ctx, const StringRegExpForms& forms);
// The installed forms (all null before RegExp registers).
const StringRegExpForms& StringRegExp(Context* ctx);

// string_methods.cpp
Value StringCharAt(Context* ctx, const Value* self, const Value* args);
Value StringCharCodeAt(Context* ctx, const Value* self, const Value* args);
Value StringConcat(Context* ctx, const Value* self, const Value* args);
Value StringFromCharCode(Context* ctx, const Value* self, const Value* args);
Value StringSlice(Context* ctx, const Value* self, const Value* args);
Value StringSubstr(Context* ctx, const Value* self, const Value* args);
Value StringSubstring(Context* ctx, const Value* self, const Value* args);
Value StringToLowerCase(Context* ctx, const Value* self, const Value* args);
Value StringToUpperCase(Context* ctx, const Value* self, const Value* args);
Value StringToString(Context* ctx, const Value* self, const Value* args);
Value StringValueOf(Context* ctx, const Value* self, const Value* args);
// wtoi's reading of text: leading blanks, an optional sign, decimal digits
// (wrapping in 64 bits); anything else ends the number, no digits give 0.
std::int64_t ReadWtoi(std::u16string_view text);

// string_search.cpp
Value StringIndexOf(Context* ctx, const Value* self, const Value* args);
Value StringLastIndexOf(Context* ctx, const Value* self, const Value* args);
Value StringMatch(Context* ctx, const Value* self, const Value* args);
Value StringReplace(Context* ctx, const Value* self, const Value* args);
Value StringSearch(Context* ctx, const Value* self, const Value* args);
Value StringSplit(Context* ctx, const Value* self, const Value* args);

// string_html.cpp
Value StringAnchor(Context* ctx, const Value* self, const Value* args);
Value StringBig(Context* ctx, const Value* self, const Value* args);
Value StringBlink(Context* ctx, const Value* self, const Value* args);
Value StringBold(Context* ctx, const Value* self, const Value* args);
Value StringFixed(Context* ctx, const Value* self, const Value* args);
Value StringFontColor(Context* ctx, const Value* self, const Value* args);
Value StringFontSize(Context* ctx, const Value* self, const Value* args);
Value StringItalics(Context* ctx, const Value* self, const Value* args);
Value StringLink(Context* ctx, const Value* self, const Value* args);
Value StringSmall(Context* ctx, const Value* self, const Value* args);
Value StringStrike(Context* ctx, const Value* self, const Value* args);
Value StringSub(Context* ctx, const Value* self, const Value* args);
Value StringSup(Context* ctx, const Value* self, const Value* args);

} // namespace zelph
