// The generic property paths over every receiver type: read, write and the
// method lookup of calls.
#pragma once

#include "script/vm/value.h"

namespace zelph {

struct NativeClass;

// The type class registered for a tag, or null.
NativeClass* TypeClass(Context* ctx, std::int32_t tag);

// A plain object whose __proto__ is the prototype object of the type class of
// tag (or with a null __proto__ when there is none).
ObjectRecord* NewPropertyObject(Context* ctx, std::int32_t tag);
// The property object of a string, array or function Value, made on demand when
// make is set; null for other types or when absent.
ObjectRecord* ValuePropertyObject(Context* ctx, const Value& v, bool make);

// The read path: found, with the Value in out.
bool GetProperty(Context* ctx, const Value& receiver, Atom atom, Value* out);
// The write path for names that already exist; true when something was written.
bool SetExistingProperty(Context* ctx, const Value& receiver, Atom atom, const Value& v);
// The write path of an assignment: an object's own property; a native object's
// class, then its property object (or its class's prototype); another type's
// class, then the Value's property object. What cannot be written is a
// warning.
void SetProperty(Context* ctx, const Value& target, Atom atom, const Value& value);

// What a method lookup found on a receiver.
struct MethodResult {
    enum { kNone, kNative, kScript } kind = kNone;
    Value value;  // the native result, or the script function
};

// A method call's rules for one receiver: an object's own or inherited
// function, else the Object type class; a native object's class method, else a
// function of its property object; another type's class method, else a
// function of the Value's property object. A native method runs with args.
// lenientObjects: an object's own non-function property goes on to the Object
// type class (the rule of a call by name through a with-object).
MethodResult FindMethod(Context* ctx, const Value& receiver, Atom name, const Value* args, bool lenientObjects);

} // namespace zelph
