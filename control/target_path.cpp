/*
 * Resolves slash and dot target paths to timelines and reads or writes variables through them.
 * GetVariable and SetVariable first split a name into a path and a member with SplitPath. They
 * then walk the path with ResolveTarget from the calling timeline. Finally they read through
 * ReadMember, or write either a writable clip property or an entry in the target's variable table.
 */
#include "control/target_path.h"

#include "control/clip_properties.h"
#include "control/timeline.h"

namespace swf {

namespace {

// Reaches the stage's root through a raw pointer and turns it back into shared ownership with
// shared_from_this; null when the stage has no root. `from` must not be null.
std::shared_ptr<Timeline> Root(const std::shared_ptr<Timeline>& from)
{
    Timeline* root = from->GetStage().root;
    return root ? root->shared_from_this() : nullptr;
}

// Splits "path:name" or "path.name" at the last separator; a plain name has an
// empty path.
bool SplitPath(std::string_view full, std::string_view& path, std::string_view& name)
{
    // A colon wins over dots, so "a.b:c" gives path "a.b" and name "c"; only without a colon does
    // the last dot split, "_root.a.name" giving "_root.a" and "name".
    std::size_t at = full.rfind(':');
    if (at == std::string_view::npos)
        at = full.rfind('.');
    if (at == std::string_view::npos) {
        path = {};
        name = full;
        return false;
    }
    path = full.substr(0, at);
    name = full.substr(at + 1);
    // A lone leading dot, as in ".x", reads as the plain name "x" on the starting timeline rather
    // than as an empty path.
    if (path.empty() && full[0] == '.')
        return false;
    return true;
}

} // namespace

std::shared_ptr<Timeline> ResolveTarget(const std::shared_ptr<Timeline>& from, std::string_view path)
{
    std::shared_ptr<Timeline> current = from;
    if (path.empty())
        return current;
    // A path holding any slash is split only at slashes, so "/a.b" looks for one child named
    // "a.b"; otherwise dots separate the segments.
    const char separator = path.find('/') != std::string_view::npos ? '/' : '.';
    if (path.front() == '/') {
        current = Root(from);
        path.remove_prefix(1);
    }
    // Stops as soon as a segment names nothing, so a missing child anywhere makes the whole result
    // null. For "../c", ".." moves to the parent, then "c" is looked up among its children.
    while (current && !path.empty()) {
        std::size_t end = path.find(separator);
        std::string_view segment = path.substr(0, end);
        path = end == std::string_view::npos ? std::string_view{} : path.substr(end + 1);
        // Empty segments from doubled or trailing separators, "." and "this" leave the current
        // timeline as it is.
        if (segment.empty() || segment == "." || EqualsNoCase(segment, "this"))
            continue;
        if (segment == ".." || EqualsNoCase(segment, "_parent"))
            current = current->Parent();
        else if (EqualsNoCase(segment, "_root") || EqualsNoCase(segment, "_level0"))
            current = Root(current);
        else
            current = current->FindChild(segment);
    }
    return current;
}

Value ReadMember(const std::shared_ptr<Timeline>& timeline, std::string_view name)
{
    // Own variables come first, so a variable named like a child or like "_root" hides it.
    auto it = timeline->Vars().find(name);
    if (it != timeline->Vars().end())
        return it->second;
    if (std::shared_ptr<Timeline> child = timeline->FindChild(name))
        return Value::Clip(child);
    if (EqualsNoCase(name, "_root") || EqualsNoCase(name, "_level0") || EqualsNoCase(name, "_parent") ||
        EqualsNoCase(name, "this")) {
        // The single name goes through ResolveTarget, so "this" gives the timeline itself and a
        // missing parent or root gives undefined.
        std::shared_ptr<Timeline> t = ResolveTarget(timeline, name);
        return t ? Value::Clip(t) : Value::Undefined();
    }
    if (std::optional<int> property = PropertyIndex(name))
        return GetClipProperty(*timeline, *property);
    return Value::Undefined();
}

Value GetVariable(const std::shared_ptr<Timeline>& from, std::string_view full)
{
    std::string_view path, name;
    std::shared_ptr<Timeline> target = from;
    if (SplitPath(full, path, name))
        target = ResolveTarget(from, path);
    if (!target)
        return Value::Undefined();
    return ReadMember(target, name);
}

bool SetVariable(const std::shared_ptr<Timeline>& from, std::string_view full, Value value)
{
    std::string_view path, name;
    std::shared_ptr<Timeline> target = from;
    if (SplitPath(full, path, name))
        target = ResolveTarget(from, path);
    if (!target || name.empty())
        return false;
    // Only properties that IsWritableProperty accepts go to the clip; any other property name is
    // stored as an ordinary variable under that name.
    if (std::optional<int> property = PropertyIndex(name); property && IsWritableProperty(*property)) {
        SetClipProperty(*target, *property, value);
        return true;
    }
    // Creates the variable when absent; the name is copied because the view points into the
    // caller's text.
    target->Vars()[std::string(name)] = std::move(value);
    return true;
}

} // namespace swf
