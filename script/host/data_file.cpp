// Saving follows a value into its arrays and objects depth first, writing each
// container's section before its members'. A container met again on its own
// path (a cycle) is written no second time, and nesting stops at
// kMaxSaveDepth, so every file is finite. Member names the loader would split
// or the file cannot hold (".", blanks, line breaks, "]"), and array elements
// with negative indexes, are not written: they could not come back where they
// were. Prototype links (`__proto__` slots) are not data and are not written.
//
// Loading holds Atom numbers and container records, never pointers to global
// or property slots: interning a name may move the global slots.
#include "script/host/data_file.h"

#include "script/vm/array.h"
#include "script/vm/atoms.h"
#include "script/vm/object.h"
#include "script/vm/string_record.h"

#include "base/ascii_case.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace zelph {
namespace {

constexpr int kMaxSaveDepth = 64;

struct Saver {
    Context* ctx;
    IniDocument& doc;
    std::vector<const void*> path;  // the containers being written

    void Write(const std::string& section, const Value& v)
    {
        switch (v.tag) {
        case kString: {
            std::optional<std::string> text = StringValueText(v.s->View());
            if (!text)
                return;
            doc.Set(section, "type", "string");
            doc.Set(section, "value", *text);
            return;
        }
        case kBoolean:
            doc.Set(section, "type", "boolean");
            doc.Set(section, "value", v.BooleanValue() ? "true" : "false");
            return;
        case kInteger:
            doc.Set(section, "type", "integer");
            doc.Set(section, "value", std::to_string(v.i));
            return;
        case kFloat:
            doc.Set(section, "type", "float");
            doc.Set(section, "value", FloatValueText(v.f));
            return;
        case kArray:
        case kObject: break;
        default: return;
        }
        if (std::find(path.begin(), path.end(), v.p) != path.end() ||
            static_cast<int>(path.size()) >= kMaxSaveDepth)
            return;
        path.push_back(v.p);
        if (v.tag == kArray) {
            doc.Set(section, "type", "array");
            for (const ArrayElement& e : ArrayElementsInChainOrder(v.a)) {
                if (e.index >= 0)
                    Write(section + "." + std::to_string(e.index), e.value);
            }
        } else {
            doc.Set(section, "type", "object");
            // Saving allocates nothing in the heap: the slots stay where they are.
            for (std::uint32_t i = 0; i < v.o->slotCount; ++i) {
                const PropertySlot slot = v.o->slots[i];
                if (slot.atom == kDeletedSlot)
                    continue;
                std::string_view name = AtomName(ctx, static_cast<Atom>(slot.atom));
                if (name == "__proto__" || !IsMemberName(name))
                    continue;
                Write(section + "." + std::string(name), slot.value);
            }
        }
        path.pop_back();
    }

    static bool IsMemberName(std::string_view name)
    {
        return IsStorableName(name) && name.find_first_of(". ") == std::string_view::npos;
    }
};

// Where a section's value goes: a global, an object's own property or an
// array element.
struct Target {
    enum Kind { kGlobal, kProperty, kElement } kind;
    Atom atom = 0;
    ObjectRecord* object = nullptr;
    ArrayRecord* array = nullptr;
    std::int64_t index = 0;

    Value Get(Context* ctx) const
    {
        switch (kind) {
        case kGlobal: return ctx->globals[atom];
        case kProperty: {
            PropertySlot* slot = ObjectFindOwn(object, atom);
            return slot ? slot->value : Value();
        }
        case kElement: {
            Value* e = ArrayGet(array, index);
            return e ? *e : Value();
        }
        }
        return Value();
    }

    void Set(Context* ctx, const Value& v) const
    {
        switch (kind) {
        case kGlobal: ctx->globals[atom] = v; break;
        case kProperty: ObjectSetOwn(ctx, object, atom, v); break;
        case kElement:
            ArraySet(ctx, array, v, index);
            if (array->length <= index)
                array->length = index + 1;
            break;
        }
    }
};

std::vector<std::string_view> SplitPath(std::string_view name)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find_first_of(". ", start);
        parts.push_back(name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// The target a section names, creating missing members (undefined) on the
// way; nothing when a part leads through a value that is neither an object nor
// an array, or names a negative index.
std::optional<Target> Resolve(Context* ctx, std::string_view name)
{
    std::vector<std::string_view> parts = SplitPath(name);
    if (parts.front().empty())
        return std::nullopt;
    Target t{Target::kGlobal};
    t.atom = InternAtom(ctx, parts.front());
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const Value current = t.Get(ctx);
        if (current.tag == kObject) {
            const Atom atom = InternAtom(ctx, parts[i]);
            if (!ObjectFindOwn(current.o, atom))
                ObjectSetOwn(ctx, current.o, atom, Value());
            t = Target{Target::kProperty, atom, current.o};
        } else if (current.tag == kArray) {
            const std::int64_t index = ParseIntegerValue(parts[i]);
            if (index < 0 || index == std::numeric_limits<std::int64_t>::max())
                return std::nullopt;
            t = Target{Target::kElement, 0, nullptr, current.a, index};
            if (!ArrayGet(current.a, index))
                t.Set(ctx, Value());
        } else {
            return std::nullopt;
        }
    }
    return t;
}

std::optional<Value> LoadedValue(Context* ctx, const IniDocument& doc, const std::string& section)
{
    const std::string type = doc.Get(section, "type").value_or("string");
    const std::optional<std::string> value = doc.Get(section, "value");
    if (type == "boolean")
        return Value::Boolean(EqualsIgnoringAsciiCase(value.value_or("false"), "true"));
    if (type == "integer")
        return Value::Integer(ParseIntegerValue(value.value_or("0")));
    if (type == "float")
        return Value::Float(ParseFloatValue(value.value_or("0.")));
    if (type == "string") {
        std::optional<std::u16string> text = ParseStringValue(value.value_or(""));
        return text && !text->empty() ? NewString(ctx, *text) : StaticString(ctx, u"");
    }
    if (type == "array")
        return Value::Array(NewArray(ctx));
    if (type == "object")
        return Value::Object(NewObject(ctx));
    return std::nullopt;
}

} // namespace

void SaveGlobal(Context* ctx, IniDocument& doc, std::string_view name)
{
    if (!Saver::IsMemberName(name))
        return;
    const Value v = ctx->globals[InternAtom(ctx, name)];
    switch (v.tag) {
    case kString:
    case kBoolean:
    case kInteger:
    case kFloat:
    case kArray:
    case kObject: break;
    default: return;
    }
    doc.RemoveTree(name);
    Saver{ctx, doc, {}}.Write(std::string(name), v);
}

void LoadGlobals(Context* ctx, const IniDocument& doc)
{
    for (const std::string& section : doc.SectionNames()) {
        std::optional<Target> target = Resolve(ctx, section);
        if (!target)
            continue;
        // The value is made after the walk: both may intern and allocate, and
        // allocation never collects, so the new value needs no root.
        if (std::optional<Value> v = LoadedValue(ctx, doc, section))
            target->Set(ctx, *v);
    }
}

} // namespace zelph
