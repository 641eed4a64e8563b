// Targets and variables named by path, as actions and the container give them:
// "/a/b", "../c", "_root.a.b", "_parent", "a"; variables "path:name",
// "_root.a.name" or "name". Names compare without regard to case.
#pragma once

#include "control/action_value.h"

#include <memory>
#include <string_view>

namespace swf {

class Timeline;

// The timeline a path names, starting from `from`; null when there is none.
std::shared_ptr<Timeline> ResolveTarget(const std::shared_ptr<Timeline>& from, std::string_view path);

// A variable read by name: the timeline's own variable, else a child sprite of
// that instance name, else "_root", "_parent", "this" or a property such as
// "_currentframe"; undefined otherwise.
Value ReadMember(const std::shared_ptr<Timeline>& timeline, std::string_view name);

// A variable read or written by a name that may carry a path. Writing to a path
// that names no timeline does nothing and gives false.
Value GetVariable(const std::shared_ptr<Timeline>& from, std::string_view name);
bool SetVariable(const std::shared_ptr<Timeline>& from, std::string_view name, Value value);

} // namespace swf
