/*
 * Implements the element operator for each kind of container: reading, writing and deleting
 * container[key], and one step of a for-in walk. Each function switches on the container's tag and
 * then on the key's tag. Objects go to the object property functions, arrays to the array record
 * functions, and native objects to the property getters and setters or, for the ActiveX class, to
 * its method callback. A key these paths cannot use gives undefined or does nothing, in most cases
 * with a warning line on the trace output.
 */
#include "script/vm/element.h"

#include "script/vm/array.h"
#include "script/vm/atoms.h"
#include "script/vm/context.h"
#include "script/vm/conversions.h"
#include "script/vm/error.h"
#include "script/vm/native_class.h"
#include "script/vm/object.h"
#include "script/vm/operators.h"
#include "script/vm/property.h"
#include "script/vm/string_record.h"
#include "script/vm/vm_config.h"

namespace zelph {

Value GetElement(Context* ctx, const Value& container, const Value& key)
{
    switch (container.tag) {
    case kString: {
        const StringRecord* s = container.s;
        if (key.tag != kInteger) {
            Warn(ctx, "Warning: invalid index for operator []");
            return Value();
        }
        // The index is checked against the record's length, and the result is the code unit as an
        // integer, e.g. 'A' reads as 65.
        if (key.i >= 0 && key.i < s->length)
            return Value::Integer(s->text[key.i]);
        Warn(ctx, "Warning: string index out of range");
        return Value();
    }
    case kArray: {
        std::int64_t index;
        // An integer key is used as is and a float key is truncated, so 2.9 reads element 2.
        if (key.tag == kInteger)
            index = key.i;
        else if (key.tag == kFloat)
            index = TruncateToInt64(key.f);
        else {
            Warn(ctx, "Warning: invalid index for operator []");
            return Value();
        }
        // Unlike a string, an out-of-range array read gives undefined without any warning.
        if (index < 0 || index >= container.a->length)
            return Value();
        Value* element = ArrayGet(container.a, index);
        // A null from ArrayGet reads as undefined.
        return element ? *element : Value();
    }
    case kObject: {
        // An Atom key takes the direct path by atom number, and any other key kind goes through
        // the keyed lookup; v starts undefined, which is what is returned if ObjectGet leaves it
        // unset.
        if (key.tag == kAtom) {
            Value v;
            ObjectGet(ctx, container.o, key.AtomNumber(), &v);
            return v;
        }
        return ObjectGetKeyed(ctx, container.o, key);
    }
    case kNative: {
        NativeClass* cls = container.n->cls;
        // Only the context's ActiveX class sends [] to its method callback, calling Item with the
        // two arguments integer 1 and the key; a missing callback or a false return gives
        // undefined.
        if (cls == ctx->activeXClass && cls) {
            Value args[2] = {Value::Integer(1), key};
            Value out;
            if (cls->method && cls->method(ctx, cls, container.n->data, InternAtom(ctx, "Item"), &out, args))
                return out;
            return Value();
        }
        // On other native objects an integer key reads as undefined without a warning.
        if (key.tag == kInteger)
            return Value();
        if (key.tag == kString) {
            // A string key is converted to ANSI and interned, then read as a named property; a
            // miss warns with that property's name.
            Atom atom = InternAtom(ctx, StringToAnsi(key.s));
            Value v;
            if (GetProperty(ctx, container, atom, &v))
                return v;
            WarnFormat(ctx, "Warning: using undefined property \"%s\"", AtomName(ctx, atom));
            return Value();
        }
        Warn(ctx, "Warning: invalid index for operator []");
        return Value();
    }
    default:
        return Value();
    }
}

void SetElement(Context* ctx, const Value& value, const Value& container, const Value& key)
{
    switch (container.tag) {
    // Objects mirror GetElement: an Atom key sets an own property by number, and any other key
    // goes through the keyed setter.
    case kObject:
        if (key.tag == kAtom)
            ObjectSetOwn(ctx, container.o, key.AtomNumber(), value);
        else
            ObjectSetKeyed(ctx, container.o, key, value);
        return;
    case kArray: {
        std::int64_t index;
        // A key that is neither an integer nor a float becomes -1, so it takes the same warning as
        // a negative index.
        if (key.tag == kInteger)
            index = key.i;
        else if (key.tag == kFloat)
            index = TruncateToInt64(key.f);
        else
            index = -1;
        if (index < 0) {
            Warn(ctx, "Warning: invalid index for operator []");
            return;
        }
        ArrayRecord* a = container.a;
        // The length grows only while its upper 32 bits are clear, e.g. writing index 5 into a
        // 3-element array sets the length to 6 before ArraySet stores the value.
        if ((static_cast<std::uint64_t>(a->length) >> 32) == 0 && index >= a->length)
            a->length = WrapAdd(index, 1);  // an index of 2^63 - 1 wraps it to -2^63
        ArraySet(ctx, a, value, index);
        return;
    }
    case kString: {
        StringRecord* s = container.s;
        // The index must lie in [0, kMaxStringLength); it may go past the current length, which
        // pads the string.
        if (key.tag != kInteger || key.i < 0 || key.i >= kMaxStringLength) {
            Warn(ctx, "Warning: invalid index for operator []");
            return;
        }
        if (s->IsStatic()) {
            Warn(ctx, "Warning: can't change a static string");
            return;
        }
        char16_t unit;
        // An integer keeps only its low byte, so 0x141 stores 0x41. A string stores its first
        // unit, and an empty string stores a NUL unit.
        if (value.tag == kInteger)
            unit = static_cast<char16_t>(value.i & 0xFF);
        else if (value.tag == kString)
            unit = value.s->length ? value.s->text[0] : u'\0';
        else {
            Warn(ctx, "Warning: can't store a non-charactor value to string");
            return;
        }
        // Writing index 5 into a 3-unit string resizes it to 6 units with spaces as filler, then
        // unit 5 is written. A write inside the length passes the text through OwnStringText
        // before the store.
        if (key.i >= s->length)
            ResizeStringInPlace(ctx, s, static_cast<std::uint32_t>(key.i) + 1, u' ');
        else
            OwnStringText(ctx, s);
        s->text[key.i] = unit;
        return;
    }
    case kNative:
        // Integer keys are ignored without a warning, and string keys set a named property.
        if (key.tag == kInteger)
            return;
        if (key.tag == kString) {
            SetProperty(ctx, container, InternAtom(ctx, StringToAnsi(key.s)), value);
            return;
        }
        Warn(ctx, "Warning: invalid index for operator []");
        return;
    default:
        return;
    }
}

void DeleteElement(Context* ctx, const Value& container, const Value& key)
{
    // Only objects and integer-indexed arrays delete anything; every other combination of
    // container and key does nothing.
    if (container.tag == kObject) {
        if (key.tag == kAtom)
            ObjectDelete(ctx, container.o, key.AtomNumber());
        else
            ObjectDeleteKeyed(ctx, container.o, key);
    } else if (container.tag == kArray && key.tag == kInteger) {
        ArrayDeleteShift(ctx, container.a, key.i);
    }
}

void NextElement(Context* ctx, Value& container, Value& position)
{
    Value item;
    bool found = false;
    // Only an integer position can yield an item. A string or array position must lie inside the
    // bounds, and an object position is passed to ObjectEntryName, whose return value decides
    // found.
    if (position.tag == kInteger) {
        std::int64_t n = position.i;
        if (container.tag == kString && n >= 0 && n < container.s->length) {
            item = Value::Integer(container.s->text[n]);
            found = true;
        } else if (container.tag == kArray && n >= 0 && n < container.a->length) {
            Value* e = ArrayGet(container.a, n);
            item = e ? *e : Value();
            found = true;
        } else if (container.tag == kObject) {
            found = ObjectEntryName(ctx, container.o, n, &item);
        }
    }
    // Both references are overwritten: the container with the item (undefined when nothing was
    // found) and the position with a Boolean. A caller that needs either value afterwards must
    // keep a copy.
    container = item;
    position = Value::Boolean(found);
}

} // namespace zelph
