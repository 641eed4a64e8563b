// Small helpers shared by the built-in classes.
#pragma once

#include "script/vm/atoms.h"
#include "script/vm/context.h"
#include "script/vm/native_class.h"
#include "script/vm/string_record.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zelph {

// The global value of a class by name (what `valueOf` answers on the class).
inline Value GlobalNamed(Context* ctx, const char* name)
{
    return ctx->globals[InternAtom(ctx, name)];
}

// The receiver of a type-class operation; null when called on the class itself.
inline const Value* Receiver(void* self)
{
    return static_cast<const Value*>(self);
}

// A global function: a class with only a call operation, registered as the
// global of its name.
inline NativeClass* DefineGlobalFunction(Context* ctx, const char* name, NativeCall call)
{
    NativeClass* cls = NewNativeClass(ctx);
    cls->call = call;
    DefineGlobalClass(ctx, name, cls);
    return cls;
}

// A class registered as the global of its name with only a method operation.
inline NativeClass* NewMethodClass(Context* ctx, const char* name, NativeMethod method)
{
    NativeClass* cls = NewNativeClass(ctx);
    cls->method = method;
    DefineGlobalClass(ctx, name, cls);
    return cls;
}

// For classes whose objects hold nothing of their own (every object acts on
// the class's state): calling or constructing the class gives a new object of
// it without instance data.
inline void NewStatelessObject(Context* ctx, NativeClass* cls, void*, Value* out, const Value*)
{
    *out = DefineNativeValue(ctx, cls, nullptr);
}
inline void ConstructStatelessObject(Context* ctx, NativeClass* cls, const Value*, Value* out)
{
    *out = DefineNativeValue(ctx, cls, nullptr);
}

// The member names of a native class, interned once when the class registers
// and looked up by Atom in constant time. Find gives the position of the name
// in the list the table was made from (an array of entries with a `name`, or
// plain names), or kNoMember.
class MemberTable {
public:
    static constexpr int kNoMember = -1;

    template <typename Entry, std::size_t N>
    MemberTable(Context* ctx, const Entry (&entries)[N])
    {
        for (const Entry& e : entries)
            Add(ctx, e.name);
    }
    template <std::size_t N>
    MemberTable(Context* ctx, const char* const (&names)[N])
    {
        for (const char* name : names)
            Add(ctx, name);
    }

    int Find(Atom atom) const
    {
        return atom < byAtom_.size() ? byAtom_[atom] - 1 : kNoMember;
    }
    bool Has(Atom atom, int member) const { return Find(atom) == member; }

private:
    void Add(Context* ctx, const char* name)
    {
        const Atom atom = InternAtom(ctx, name);
        if (ctx->memberNames)
            ctx->memberNames->emplace_back(name);
        if (atom >= byAtom_.size())
            byAtom_.resize(atom + 1, 0);
        ++count_;
        if (byAtom_[atom] == 0)  // a name listed twice means its first entry
            byAtom_[atom] = static_cast<std::uint16_t>(count_);
    }

    // By Atom number, up to the highest member Atom: position + 1, or 0.
    std::vector<std::uint16_t> byAtom_;
    int count_ = 0;
};

// Gives a class its private data, owned by the class from now on (freed when
// the class goes). Build the data first, interning included: interning may
// raise, and data that is not yet attached is still the caller's unique_ptr.
template <typename T>
T& AttachClassData(NativeClass* cls, std::unique_ptr<T> data)
{
    cls->privateData = data.release();
    cls->freePrivate = [](void* p) { std::unique_ptr<T> owned(static_cast<T*>(p)); };
    return *static_cast<T*>(cls->privateData);
}

template <typename T>
T& ClassData(const NativeClass* cls)
{
    return *static_cast<T*>(cls->privateData);
}

// A native value that owns its data: when making the value raises, the data
// is freed with the unique_ptr; afterwards the class's finalize frees it.
template <typename T>
Value DefineOwnedValue(Context* ctx, NativeClass* cls, std::unique_ptr<T> data)
{
    Value v = DefineNativeValue(ctx, cls, data.get());
    data.release();
    return v;
}

// Positions and counts from an integer-typed argument: its low 32 bits as a
// signed number. Nothing when the argument is missing or has another type
// (a float 1.0 is not an integer argument).
inline std::optional<std::int64_t> IntegerArg(const Value* args, std::int64_t i)
{
    if (ArgCount(args) <= i || Arg(args, i).tag != kInteger)
        return std::nullopt;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Arg(args, i).i));
}

} // namespace zelph
