// The element paths over every container type: `container[key]` read,
// written and deleted, and the steps of a for-in walk.
#pragma once

#include "script/vm/value.h"

namespace zelph {

// A string's character code, an array's element (a float index truncated), an
// object's property by key, a native object's property by a string key (the
// ActiveX class: its Item); undefined, or a warning, otherwise.
Value GetElement(Context* ctx, const Value& container, const Value& key);
// Stores value at container[key]: an array grows to the index; a string
// element takes a character code's low byte or a string's first unit.
void SetElement(Context* ctx, const Value& value, const Value& container, const Value& key);
// An object's property by key; an array's element at an integer index, the
// elements after it moving down.
void DeleteElement(Context* ctx, const Value& container, const Value& key);
// A for-in step: (container, position) become (item, found): the character
// code or element at an integer position, or an object's property name at that
// position.
void NextElement(Context* ctx, Value& container, Value& position);

} // namespace zelph
