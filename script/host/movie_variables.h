// Script Values to and from the movie's variables: the bound names, arrays
// ("name.length" and "name.0" ... or a comma-separated text) and objects
// ("name.property"). Values of the movie come back through the movie-text
// conversion.
#pragma once

#include "script/vm/value.h"

#include <optional>
#include <string>
#include <string_view>

namespace zelph {

class DataBindings;

// The movie's variables as the control reads and writes them.
class MovieVariables {
public:
    virtual ~MovieVariables() = default;
    // The variable's text; nothing when the call fails or gives no text.
    virtual std::optional<std::u16string> Get(std::u16string_view name) = 0;
    virtual bool Set(std::u16string_view name, std::u16string_view value) = 0;
};

// getArray reads at most this many elements by index; a longer length reads
// the variable's own text as a comma-separated list instead.
inline constexpr std::int32_t kMaxMovieArrayLength = 5000;

// From the movie (each bound name that has text gets its converted Value) or
// to it (each bound Value's ToString text), chain by chain. The names come
// from a copy of the table: ToString may run scripts that bind or unbind.
void UpdateBoundValues(Context* ctx, DataBindings& bindings, MovieVariables& movie, bool fromMovie);

// An array from "name.length" (read as strtol reads it; 0 to 5000) and
// "name.0" ..., elements that read as undefined or have no text left absent;
// else from the comma-separated pieces of "name" (empty ones dropped); else
// undefined.
Value ReadMovieArray(Context* ctx, MovieVariables& movie, std::u16string_view name);
// "name.i" for each element present below the length; the length itself is
// not written.
void WriteMovieArray(Context* ctx, MovieVariables& movie, std::u16string_view name, ArrayRecord* array);

// getObject's arguments: a name, then property names as strings or arrays of
// strings (other elements skipped). A new object with the text of each
// "name.property" that has one; undefined when an argument has another type.
Value ReadMovieObject(Context* ctx, MovieVariables& movie, const Value* args);
// "name.property" for each own property whose value is a boolean, number,
// string or array, as its ToString text.
void WriteMovieObject(Context* ctx, MovieVariables& movie, std::u16string_view name, ObjectRecord* object);

} // namespace zelph
