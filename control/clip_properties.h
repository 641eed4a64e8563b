// The numbered properties of a timeline (GetProperty, SetProperty and names such
// as "_x"): position, scale, rotation, alpha and visibility come from the
// sprite's placement in its parent; frames, name and target from the timeline.
#pragma once

#include "control/action_value.h"

#include <optional>
#include <string_view>

namespace swf {

enum ClipProperty {
    kPropX = 0, kPropY = 1, kPropXScale = 2, kPropYScale = 3, kPropCurrentFrame = 4,
    kPropTotalFrames = 5, kPropAlpha = 6, kPropVisible = 7, kPropWidth = 8, kPropHeight = 9,
    kPropRotation = 10, kPropTarget = 11, kPropFramesLoaded = 12, kPropName = 13,
    kPropCount = 22,
};

std::optional<int> PropertyIndex(std::string_view name);
bool IsWritableProperty(int index);
// Unknown or unsupported properties read as undefined and ignore writes.
Value GetClipProperty(Timeline& timeline, int index);
void SetClipProperty(Timeline& timeline, int index, const Value& value);

} // namespace swf
