/*
 * Reads, writes and method lookup of properties for any receiver Value. Plain objects use their
 * own slots and __proto__ chain. Native instances ask their class's property hook first, then
 * their own props or else the class prototype. Other tags ask their type class hook, then a
 * property object made on demand for strings, arrays and functions, then the type prototype.
 * SetExistingProperty writes only names a read would find; SetProperty stores or warns.
 */
#include "script/vm/property.h"

#include "script/vm/array.h"
#include "script/vm/atoms.h"
#include "script/vm/context.h"
#include "script/vm/error.h"
#include "script/vm/function.h"
#include "script/vm/native_class.h"
#include "script/vm/object.h"
#include "script/vm/string_record.h"

namespace zelph {
namespace {

// Where a string, array or function Value keeps its property object; null for
// other types.
ObjectRecord** PropertyObjectPlace(const Value& v)
{
    // Returns the field's address, so callers can create or replace the object in place.
    switch (v.tag) {
    case kString: return &v.s->props;
    case kArray: return &v.a->props;
    case kFunction: return &v.c->props;
    default: return nullptr;
    }
}

// A native method of the receiver's class (or type class); whether handled.
bool TryNativeMethod(Context* ctx, NativeClass* cls, void* self, Atom name, Value* out, const Value* args)
{
    // A missing class, or a class without a method hook, handles nothing.
    return cls && cls->method && cls->method(ctx, cls, self, name, out, args);
}

} // namespace

NativeClass* TypeClass(Context* ctx, std::int32_t tag)
{
    // Tags outside the type class table have no type class.
    return tag >= 0 && tag < kTypeClassCount ? ctx->typeClasses[tag] : nullptr;
}

ObjectRecord* NewPropertyObject(Context* ctx, std::int32_t tag)
{
    NativeClass* cls = TypeClass(ctx, tag);
    ObjectRecord* o = NewObject(ctx);
    // The __proto__ slot links the new object to the type prototype, or to null for a tag without
    // a type class.
    ObjectSetOwn(ctx, o, kAtomProto, cls ? Value::Object(cls->prototype) : Value::Null());
    return o;
}

ObjectRecord* ValuePropertyObject(Context* ctx, const Value& v, bool make)
{
    ObjectRecord** place = PropertyObjectPlace(v);
    if (!place)
        return nullptr;
    // The object is made only when make is set; otherwise a value without one yields null.
    if (!*place && make) {
        ObjectRecord* o = NewPropertyObject(ctx, v.tag);
        *place = o;
    }
    return *place;
}

bool GetProperty(Context* ctx, const Value& receiver, Atom atom, Value* out)
{
    if (receiver.tag == kNative) {
        NativeInstance* n = receiver.n;
        NativeClass* cls = n->cls;
        // Without a property hook, a native answers nothing, not even from its props or prototype.
        if (!cls->property)
            return false;
        Value v;
        if (cls->property(ctx, cls, n->data, atom, PropertyAccess::kGet, &v)) {
            *out = v;
            return true;
        }
        ObjectRecord* o = n->props ? n->props : cls->prototype;
        // __proto__ reads as the object that lookups go through: the instance's props, else the
        // class prototype.
        if (atom == kAtomProto) {
            *out = Value::Object(o);
            return true;
        }
        return ObjectGet(ctx, o, atom, out);
    }
    if (receiver.tag == kObject)
        return ObjectGet(ctx, receiver.o, atom, out);

    NativeClass* cls = TypeClass(ctx, receiver.tag);
    if (!cls)
        return false;
    if (cls->property) {
        Value self = receiver, v;
        if (cls->property(ctx, cls, &self, atom, PropertyAccess::kGet, &v)) {
            *out = v;
            return true;
        }
    }
    if (atom == kAtomProto) {
        // Reading __proto__ creates the property object, so writes through the returned object
        // reach the value itself.
        ObjectRecord* o = ValuePropertyObject(ctx, receiver, true);
        if (!o)
            return false;
        *out = Value::Object(o);
        return true;
    }
    if (ObjectRecord* o = ValuePropertyObject(ctx, receiver, false))
        if (ObjectGet(ctx, o, atom, out))
            return true;
    // The type prototype is tried last, which covers values that have no property object.
    return ObjectGet(ctx, cls->prototype, atom, out);
}

bool SetExistingProperty(Context* ctx, const Value& receiver, Atom atom, const Value& v)
{
    // Copied because the hooks take a writable pointer.
    Value value = v;
    Value found;
    if (receiver.tag == kNative) {
        NativeInstance* n = receiver.n;
        NativeClass* cls = n->cls;
        if (!cls->property)
            return false;
        if (cls->property(ctx, cls, n->data, atom, PropertyAccess::kSet, &value))
            return true;
        if (atom == kAtomProto) {
            if (value.tag != kObject)
                return false;
            // An instance with data or props gets its own props. Otherwise the class prototype is
            // replaced, and every instance without props then reads through the new one.
            if (n->data || n->props)
                n->props = value.o;
            else
                cls->prototype = value.o;
            return true;
        }
        ObjectRecord* o = n->props ? n->props : cls->prototype;
        // Only a name found, own or inherited, is written. It lands as an own slot of o, shadowing
        // an inherited one.
        if (!ObjectGet(ctx, o, atom, &found))
            return false;
        ObjectSetOwn(ctx, o, atom, value);
        return true;
    }
    if (receiver.tag == kObject) {
        if (!ObjectGet(ctx, receiver.o, atom, &found))
            return false;
        ObjectSetOwn(ctx, receiver.o, atom, value);
        return true;
    }

    NativeClass* cls = TypeClass(ctx, receiver.tag);
    if (!cls)
        return false;
    if (cls->property) {
        Value self = receiver;
        if (cls->property(ctx, cls, &self, atom, PropertyAccess::kSet, &value))
            return true;
    }
    ObjectRecord** place = PropertyObjectPlace(receiver);
    if (!place)
        return false;
    // For strings, arrays and functions, __proto__ replaces the whole property object instead of
    // writing a slot.
    if (atom == kAtomProto) {
        if (value.tag != kObject)
            return false;
        *place = value.o;
        return true;
    }
    // A value without a property object reports false even when its type prototype holds the name,
    // so nothing is created here.
    if (!*place || !ObjectGet(ctx, *place, atom, &found))
        return false;
    ObjectSetOwn(ctx, *place, atom, value);
    return true;
}

void SetProperty(Context* ctx, const Value& target, Atom atom, const Value& value)
{
    switch (target.tag) {
    case kObject:
        ObjectSetOwn(ctx, target.o, atom, value);
        return;
    case kNative: {
        NativeInstance* n = target.n;
        NativeClass* cls = n->cls;
        if (!cls->property) {
            WarnFormat(ctx, "Warning: using undefined property \"%s\"", AtomName(ctx, atom));
            return;
        }
        Value v = value;
        if (cls->property(ctx, cls, n->data, atom, PropertyAccess::kSet, &v))
            return;
        if (atom == kAtomProto) {
            if (value.tag != kObject) {
                WarnFormat(ctx, "Warning: can't set property \"%s\" with a wrong type", AtomName(ctx, atom));
                return;
            }
            if (n->data || n->props)
                n->props = value.o;
            else
                cls->prototype = value.o;
            return;
        }
        // Without own props, the name goes onto the class prototype, which is shared by instances
        // that read through it.
        ObjectSetOwn(ctx, n->props ? n->props : cls->prototype, atom, value);
        return;
    }
    default: {
        NativeClass* cls = TypeClass(ctx, target.tag);
        if (!cls) {
            WarnFormat(ctx, "Warning: using undefined property \"%s\"", AtomName(ctx, atom));
            return;
        }
        if (cls->property) {
            Value self = target, v = value;
            if (cls->property(ctx, cls, &self, atom, PropertyAccess::kSet, &v))
                return;
        }
        ObjectRecord** place = PropertyObjectPlace(target);
        if (atom == kAtomProto) {
            if (!place)
                WarnFormat(ctx, "Warning: using undefined property \"%s\"", AtomName(ctx, atom));
            else if (value.tag != kObject)
                WarnFormat(ctx, "Warning: can't set property \"%s\" with a wrong type", AtomName(ctx, atom));
            else
                *place = value.o;
            return;
        }
        // Only strings, arrays and functions can hold names; other tags warn and store nothing.
        if (!place) {
            WarnFormat(ctx, "Warning: using undefined property \"%s\"", AtomName(ctx, atom));
            return;
        }
        ObjectRecord* o = ValuePropertyObject(ctx, target, true);
        ObjectSetOwn(ctx, o, atom, value);
        return;
    }
    }
}

MethodResult FindMethod(Context* ctx, const Value& receiver, Atom name, const Value* args, bool lenientObjects)
{
    // m keeps its default kind when no method is found.
    MethodResult m;
    Value self = receiver;
    switch (receiver.tag) {
    case kObject: {
        Value fn;
        if (ObjectGet(ctx, receiver.o, name, &fn)) {
            if (fn.tag == kFunction) {
                m.kind = MethodResult::kScript;
                m.value = fn;
                return m;
            }
            // A found non-function ends the search unless lenientObjects lets the object type
            // class's native methods answer.
            if (!lenientObjects)
                return m;
        }
        if (TryNativeMethod(ctx, TypeClass(ctx, kObject), &self, name, &m.value, args))
            m.kind = MethodResult::kNative;
        return m;
    }
    case kNative: {
        NativeInstance* n = receiver.n;
        // Native methods win; script functions are searched only when the instance has its own
        // props.
        if (TryNativeMethod(ctx, n->cls, n->data, name, &m.value, args)) {
            m.kind = MethodResult::kNative;
            return m;
        }
        Value fn;
        if (n->props && ObjectGet(ctx, n->props, name, &fn) && fn.tag == kFunction) {
            m.kind = MethodResult::kScript;
            m.value = fn;
        }
        return m;
    }
    default: {
        NativeClass* cls = TypeClass(ctx, receiver.tag);
        if (!cls)
            return m;
        // The type class's native methods come before script functions in the value's property
        // object.
        if (TryNativeMethod(ctx, cls, &self, name, &m.value, args)) {
            m.kind = MethodResult::kNative;
            return m;
        }
        ObjectRecord** props = PropertyObjectPlace(receiver);
        Value fn;
        if (props && *props && ObjectGet(ctx, *props, name, &fn) && fn.tag == kFunction) {
            m.kind = MethodResult::kScript;
            m.value = fn;
        }
        return m;
    }
    }
}

} // namespace zelph
