/*
 * Moves script Values to and from the movie's named text variables through the MovieVariables
 * interface. Reads turn text into Values with MovieTextValue, or build arrays and objects from
 * "name.i" and "name.property" variables. Writes turn each Value into text with ToText and set one
 * variable at a time. The movie's answers and ToText may run scripts, so Values that must outlive
 * those calls are held in ValueRoot or ValuesRoot while the calls run.
 */
#include "script/host/movie_variables.h"

#include "base/ansi_text.h"
#include "script/host/data_binding.h"
#include "script/host/movie_text.h"
#include "script/vm/array.h"
#include "script/vm/atoms.h"
#include "script/vm/context.h"
#include "script/vm/conversions.h"
#include "script/vm/native_class.h"
#include "script/vm/object.h"
#include "script/vm/string_record.h"

#include <string>
#include <vector>

namespace zelph {
namespace {

// name + "." + the decimal index (the "%s.%d" form).
std::u16string IndexedName(std::u16string_view name, std::int64_t index)
{
    // std::to_string yields only ASCII digits and a minus sign, so widening each char to char16_t
    // is exact; ("list", 12) gives "list.12".
    const std::string digits = std::to_string(index);
    return std::u16string(name) + u"." + std::u16string(digits.begin(), digits.end());
}

// A usable element count from the text of "name.length": as strtol reads it
// (leading digits count, none is 0); a length outside the 32-bit range, below
// 0 or above the maximum is none.
std::optional<std::int32_t> ArrayLength(std::u16string_view text)
{
    // Examples: "12abc" gives 12, "abc" gives 0, "-3" gives nothing, and "6000" gives nothing, so
    // the caller falls back to the comma-separated text.
    const Int32Scan length = ScanInt32(text);
    if (!length.found)
        return 0;
    if (!length.inRange || length.value < 0 || length.value > kMaxMovieArrayLength)
        return std::nullopt;
    return length.value;
}

// Splits at every comma and keeps the non-empty pieces, in order, as plain strings with no
// conversion. "a,,b," gives ["a","b"], and a text of only commas gives an empty array.
Value ArrayFromCommaText(Context* ctx, std::u16string_view text)
{
    std::vector<std::u16string_view> pieces;
    while (!text.empty()) {
        const std::size_t comma = text.find(u',');
        const std::u16string_view piece = text.substr(0, comma);
        if (!piece.empty())
            pieces.push_back(piece);
        // When no comma is left, the rest of the text was the last piece and the loop ends.
        text = comma == std::u16string_view::npos ? std::u16string_view() : text.substr(comma + 1);
    }
    // Allocation never collects: the new array needs no root until it is returned.
    ArrayRecord* array = NewArray(ctx, static_cast<std::int64_t>(pieces.size()));
    for (std::size_t i = 0; i < pieces.size(); ++i)
        ArraySet(ctx, array, NewString(ctx, pieces[i]), static_cast<std::int64_t>(i));
    return Value::Array(array);
}

// Objects, null, undefined and any other tag are left out of WriteMovieObject's writes.
bool SentAsText(const Value& v)
{
    switch (v.tag) {
    case kBoolean:
    case kInteger:
    case kFloat:
    case kString:
    case kArray: return true;
    default: return false;
    }
}

} // namespace

void UpdateBoundValues(Context* ctx, DataBindings& bindings, MovieVariables& movie, bool fromMovie)
{
    for (const std::u16string& name : bindings.BoundNames()) {
        if (fromMovie) {
            std::optional<std::u16string> text = movie.Get(name);
            if (!text)
                continue;
            // Bindings.Find is called only after Get and the conversion, so no pointer into the
            // table is held across those calls.
            const Value v = MovieTextValue(ctx, *text);
            if (Value* bound = bindings.Find(name))
                *bound = v;
        } else {
            Value* bound = bindings.Find(name);
            if (!bound)
                continue;
            // The bound Value is copied into a root before ToText runs, and the slot pointer is
            // not used after that.
            ValueRoot value(ctx, *bound);
            movie.Set(name, ToText(ctx, value.value));
        }
    }
}

Value ReadMovieArray(Context* ctx, MovieVariables& movie, std::u16string_view name)
{
    std::optional<std::u16string> lengthText = movie.Get(std::u16string(name) + u".length");
    // A missing length, or one outside 0 to kMaxMovieArrayLength, falls through to the comma text
    // of name itself. A length text with no digits reads as 0 and gives an empty array, not the
    // fallback.
    if (std::optional<std::int32_t> length = lengthText ? ArrayLength(*lengthText) : std::nullopt) {
        // Rooted: the movie's answers may run scripts.
        ValueRoot array(ctx, Value::Array(NewArray(ctx, *length)));
        for (std::int32_t i = 0; i < *length; ++i) {
            std::optional<std::u16string> text = movie.Get(IndexedName(name, i));
            if (!text)
                continue;
            const Value element = MovieTextValue(ctx, *text);
            // A text that converts to undefined leaves a hole at that index; it does not store
            // undefined.
            if (element.tag != kUndefined)
                ArraySet(ctx, array.value.a, element, i);
        }
        return array.value;
    }
    std::optional<std::u16string> text = movie.Get(name);
    return text ? ArrayFromCommaText(ctx, *text) : Value();
}

void WriteMovieArray(Context* ctx, MovieVariables& movie, std::u16string_view name, ArrayRecord* array)
{
    std::vector<Value> values;
    std::vector<std::int64_t> indexes;
    // Only indexes 0 to length-1 are kept. Elements are copied out, and the copies rooted, before
    // any ToText or Set call, so the conversions work from a fixed list.
    for (const ArrayElement& e : ArrayElementsByIndex(array)) {
        if (e.index < 0 || e.index >= array->length)
            continue;
        values.push_back(e.value);
        indexes.push_back(e.index);
    }
    ValuesRoot rooted(ctx, values);
    for (std::size_t i = 0; i < values.size(); ++i)
        movie.Set(IndexedName(name, indexes[i]), ToText(ctx, values[i]));
}

Value ReadMovieObject(Context* ctx, MovieVariables& movie, const Value* args)
{
    const std::int64_t count = ArgCount(args);
    // Every argument's type is checked before anything is read, so a bad argument gives undefined
    // without a single Get call.
    if (count < 1 || Arg(args, 0).tag != kString)
        return Value();
    for (std::int64_t i = 1; i < count; ++i)
        if (Arg(args, i).tag != kString && Arg(args, i).tag != kArray)
            return Value();
    const std::u16string name(Arg(args, 0).s->View());
    std::vector<std::u16string> properties;
    for (std::int64_t i = 1; i < count; ++i) {
        const Value& arg = Arg(args, i);
        if (arg.tag == kString) {
            properties.emplace_back(arg.s->View());
            continue;
        }
        // Array elements are taken in index order; elements that are not strings are skipped, not
        // rejected.
        for (const ArrayElement& e : ArrayElementsByIndex(arg.a))
            if (e.value.tag == kString)
                properties.emplace_back(e.value.s->View());
    }
    ValueRoot object(ctx, Value::Object(NewObject(ctx)));
    for (const std::u16string& property : properties) {
        // Values stay raw strings here, unlike ReadMovieArray. A property name given twice reads
        // the same variable again and sets the same property.
        if (std::optional<std::u16string> text = movie.Get(name + u"." + property))
            ObjectSetOwn(ctx, object.value.o, InternAtom(ctx, WideToAnsi(property)), NewString(ctx, *text));
    }
    return object.value;
}

void WriteMovieObject(Context* ctx, MovieVariables& movie, std::u16string_view name, ObjectRecord* object)
{
    std::vector<Value> values;
    std::vector<Atom> atoms;
    for (std::uint32_t i = 0; i < object->slotCount; ++i) {
        const PropertySlot& slot = object->slots[i];
        // Slots are copied out before ToText or Set runs, and the values rooted, so the
        // conversions do not walk the live slot table.
        if (slot.atom == kDeletedSlot || !SentAsText(slot.value))
            continue;
        values.push_back(slot.value);
        atoms.push_back(static_cast<Atom>(slot.atom));
    }
    ValuesRoot rooted(ctx, values);
    for (std::size_t i = 0; i < values.size(); ++i)
        movie.Set(std::u16string(name) + u"." + AnsiToWide(AtomName(ctx, atoms[i])), ToText(ctx, values[i]));
}

} // namespace zelph
