// The values the action interpreter works with and their conversions, which
// depend on the movie's format version as the player of that version had them.
#pragma once

#include "control/text_case.h"

#include <map>
#include <memory>
#include <string>

namespace swf {

class Timeline;
struct Object;

struct Value {
    enum class Kind { kUndefined, kNull, kBoolean, kNumber, kString, kClip, kObject };
    Kind kind = Kind::kUndefined;
    double number = 0;               // kNumber; kBoolean as 0 or 1
    std::string text;                // kString
    std::weak_ptr<Timeline> clip;    // kClip
    Object* object = nullptr;        // kObject, owned by the player's object store

    static Value Undefined() { return {}; }
    static Value Null() { Value v; v.kind = Kind::kNull; return v; }
    static Value Boolean(bool b) { Value v; v.kind = Kind::kBoolean; v.number = b; return v; }
    static Value Number(double d) { Value v; v.kind = Kind::kNumber; v.number = d; return v; }
    static Value String(std::string s) { Value v; v.kind = Kind::kString; v.text = std::move(s); return v; }
    static Value Clip(std::weak_ptr<Timeline> t) { Value v; v.kind = Kind::kClip; v.clip = std::move(t); return v; }
    static Value ObjectRef(Object* o) { Value v; v.kind = Kind::kObject; v.object = o; return v; }
};

using Variables = std::map<std::string, Value, NoCaseLess>;

struct Object {
    Variables members;
};

double ToNumber(const Value& v, int version);
std::string ToString(const Value& v, int version);
bool ToBoolean(const Value& v, int version);
// A number as the player prints it: integers without a point, up to 15 digits.
std::string NumberText(double d);

} // namespace swf
