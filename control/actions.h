// The action interpreter: runs one action block (DoAction, DoInitAction) on a
// timeline. It covers the frame-control, variable, arithmetic, string, branch
// and URL actions of the format's early versions and simple objects; anything
// else is stepped over by its length.
#pragma once

#include "base/byte_io.h"

#include <functional>
#include <memory>
#include <string>

namespace swf {

class Timeline;

struct ActionCallbacks {
    // A URL "FSCommand:name" (any case) fires this with the name and the URL's target.
    std::function<void(const std::string& command, const std::string& argument)> fsCommand;
    std::function<void(const std::string& text)> trace;
    // Any other URL; the player does not load it.
    std::function<void(const std::string& url, const std::string& target)> getUrl;
};

inline constexpr std::size_t kMaxActionStack = 4096;
inline constexpr std::size_t kMaxActionText = 1u << 20;  // longest string an action makes
inline constexpr std::size_t kMaxScriptObjects = 10000;  // per player
inline constexpr int kMaxCallNesting = 16;

enum class ActionEnd {
    kFinished,     // ran to its end or to an End action
    kBudgetSpent,  // stopped: the budget ran out (a loop that never ends)
    kBadJump,      // stopped: a jump left the block
    kLimit,        // stopped: the stack, a string or the object store overflowed
};

// Runs a block with `target` as its timeline. Each action costs one unit of
// *budget and each display command a goto replays one more; the block stops
// when the budget is spent.
ActionEnd RunActions(const std::shared_ptr<Timeline>& target, ByteView code, const ActionCallbacks& callbacks,
                     std::size_t& budget);

} // namespace swf
