// String: the type class of strings. Its private record maps the Atoms of its
// members, interned at registration, to their operations.
#include "script/builtins/class_util.h"
#include "script/builtins/registry.h"
#include "script/builtins/string_internal.h"
#include "script/vm/conversions.h"
#include "script/vm/property.h"

#include <memory>

namespace zelph {
namespace {

struct Member {
    const char* name;
    StringMethodFn fn;
    bool onClass;  // also handled when called on the class itself
};

constexpr Member kMembers[] = {
    {"charAt", StringCharAt, false},
    {"charCodeAt", StringCharCodeAt, false},
    {"concat", StringConcat, false},
    {"fromCharCode", StringFromCharCode, true},
    {"indexOf", StringIndexOf, false},
    {"lastIndexOf", StringLastIndexOf, false},
    {"match", StringMatch, false},
    {"replace", StringReplace, false},
    {"search", StringSearch, false},
    {"slice", StringSlice, false},
    {"split", StringSplit, false},
    {"substr", StringSubstr, false},
    {"substring", StringSubstring, false},
    {"toLowerCase", StringToLowerCase, false},
    {"toUpperCase", StringToUpperCase, false},
    {"toString", StringToString, true},
    {"valueOf", StringValueOf, true},
    {"anchor", StringAnchor, false},
    {"big", StringBig, false},
    {"blink", StringBlink, false},
    {"bold", StringBold, false},
    {"fixed", StringFixed, false},
    {"fontColor", StringFontColor, false},
    {"fontSize", StringFontSize, false},
    {"italics", StringItalics, false},
    {"link", StringLink, false},
    {"small", StringSmall, false},
    {"strike", StringStrike, false},
    {"sub", StringSub, false},
    {"sup", StringSup, false},
};

struct StringClassData {
    MemberTable members;
    Atom length;  // the one property
    StringRegExpForms regexp;
};

StringClassData& Data(NativeClass* cls)
{
    return ClassData<StringClassData>(cls);
}

int StringMethod(Context* ctx, NativeClass* cls, void* self, Atom name, Value* out, const Value* args)
{
    const int i = Data(cls).members.Find(name);
    const Value* s = Receiver(self);
    if (i == MemberTable::kNoMember || (!s && !kMembers[i].onClass))
        return 0;
    const Member* m = &kMembers[i];
    // Converting an argument may run a script (and collect): keep the receiver.
    ValueRoot keep(ctx, s ? *s : Value());
    *out = m->fn(ctx, s, args);
    return 1;
}

// length: the number of code units, on string values only; writing it does
// nothing.
int StringProperty(Context*, NativeClass* cls, void* self, Atom name, PropertyAccess access, Value* value)
{
    const Value* s = Receiver(self);
    if (!s || name != Data(cls).length)
        return 0;
    if (access == PropertyAccess::kGet)
        *value = Value::Integer(s->s->length);
    return 1;
}

// String(v): ToString of v; "" without arguments.
void StringCall(Context* ctx, NativeClass*, void*, Value* out, const Value* args)
{
    *out = ArgCount(args) > 0 ? ToString(ctx, Arg(args, 0)) : NewString(ctx, u"");
}

// new String(v): a string of its own with the same text and a property object
// (so properties set on it stay with it).
void StringConstruct(Context* ctx, NativeClass*, const Value* args, Value* out)
{
    ValueRoot s(ctx, ArgCount(args) > 0 ? NewString(ctx, ToText(ctx, Arg(args, 0))) : NewString(ctx, u""));
    s.value.s->props = NewPropertyObject(ctx, kString);
    *out = s.value;
}

} // namespace

void InstallStringRegExpForms(Context* ctx, const StringRegExpForms& forms)
{
    Data(ctx->typeClasses[kString]).regexp = forms;
}

const StringRegExpForms& StringRegExp(Context* ctx)
{
    return Data(ctx->typeClasses[kString]).regexp;
}

void RegisterString(Context* ctx)
{
    NativeClass* cls = NewMethodClass(ctx, "String", StringMethod);
    AttachClassData(cls, std::make_unique<StringClassData>(
                             StringClassData{MemberTable(ctx, kMembers), InternAtom(ctx, "length"), {}}));
    cls->call = StringCall;
    cls->construct = StringConstruct;
    cls->property = StringProperty;
    ctx->typeClasses[kString] = cls;
}

} // namespace zelph
