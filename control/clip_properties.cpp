/*
 * Maps property names to indices and reads or writes them on a timeline. Position, scale,
 * rotation, alpha, visibility and name go through the timeline's placement, whose matrix columns
 * (a, b) and (c, d) carry the x and y axes. Frame counts and the slash path come from the timeline
 * itself. Values are converted with the movie's version, so visibility reads as a number before
 * version 5 and as a boolean from then on.
 */
#include "control/clip_properties.h"

#include "control/timeline.h"

#include <cmath>
#include <numbers>

namespace swf {

namespace {

// Indexed by the ClipProperty values, so the order must match the enum; kPropCount fixes its
// length at 22.
constexpr const char* kNames[kPropCount] = {
    "_x", "_y", "_xscale", "_yscale", "_currentframe", "_totalframes", "_alpha", "_visible",
    "_width", "_height", "_rotation", "_target", "_framesloaded", "_name", "_droptarget",
    "_url", "_highquality", "_focusrect", "_soundbuftime", "_quality", "_xmouse", "_ymouse",
};

// Length of a matrix column as a percentage: (0.6, 0.8) gives 100.
double Scale(double x, double y)
{
    return std::sqrt(x * x + y * y) * 100;
}

// Sets the length of a matrix column, keeping its direction.
void SetScale(double& x, double& y, double percent)
{
    // Example: (3, 4) set to 50 has length 5, so it becomes (0.3, 0.4). A column of length zero
    // has no direction, so it gets the whole length in its first component.
    double old = std::sqrt(x * x + y * y);
    double want = percent / 100;
    if (old == 0) {
        x = want;
        y = 0;
    } else {
        x = x / old * want;
        y = y / old * want;
    }
}

} // namespace

// The search is linear and ignores case, so "_X" finds index 0.
std::optional<int> PropertyIndex(std::string_view name)
{
    for (int i = 0; i < kPropCount; ++i)
        if (EqualsNoCase(name, kNames[i]))
            return i;
    return std::nullopt;
}

bool IsWritableProperty(int index)
{
    switch (index) {
    case kPropX: case kPropY: case kPropXScale: case kPropYScale: case kPropAlpha:
    case kPropVisible: case kPropRotation: case kPropName:
        return true;
    default:
        return false;
    }
}

Value GetClipProperty(Timeline& timeline, int index)
{
    const int version = timeline.GetStage().movie.version;
    DisplayObject* placement = timeline.Placement();
    Matrix m = placement ? placement->matrix : Matrix{};
    switch (index) {
    case kPropX: return Value::Number(m.tx / kTwipsPerPixel);
    case kPropY: return Value::Number(m.ty / kTwipsPerPixel);
    case kPropXScale: return Value::Number(Scale(m.a, m.b));
    case kPropYScale: return Value::Number(Scale(m.c, m.d));
    // CurrentFrame plus one, so index 0 reads as frame 1.
    case kPropCurrentFrame: return Value::Number(timeline.CurrentFrame() + 1);
    case kPropTotalFrames:
    case kPropFramesLoaded: return Value::Number(timeline.TotalFrames());
    // The alpha multiplier in percent: 0.5 reads as 50, and a timeline with no placement reads as
    // 100.
    case kPropAlpha: return Value::Number(placement ? placement->colorTransform.mul[3] * 100 : 100);
    case kPropVisible: return version >= 5 ? Value::Boolean(!placement || placement->visible)
                                           : Value::Number(!placement || placement->visible);
    // Angle of the x axis in degrees: a = 0 and b = 1 give 90.
    case kPropRotation: return Value::Number(std::atan2(m.b, m.a) * 180 / std::numbers::pi);
    case kPropTarget: return Value::String(timeline.SlashPath());
    case kPropName: return Value::String(timeline.Name());
    default: return Value::Undefined();
    }
}

void SetClipProperty(Timeline& timeline, int index, const Value& value)
{
    const int version = timeline.GetStage().movie.version;
    DisplayObject* placement = timeline.Placement();
    if (!placement)
        return;  // the root's placement is the container's
    double n = ToNumber(value, version);
    Matrix& m = placement->matrix;
    // A value that converts to NaN or infinity leaves the numeric properties as they were;
    // visibility and name take any value.
    bool finite = std::isfinite(n);
    switch (index) {
    case kPropX: if (finite) m.tx = n * kTwipsPerPixel; break;
    case kPropY: if (finite) m.ty = n * kTwipsPerPixel; break;
    case kPropXScale: if (finite) SetScale(m.a, m.b, n); break;
    case kPropYScale: if (finite) SetScale(m.c, m.d, n); break;
    case kPropAlpha: if (finite) placement->colorTransform.mul[3] = n / 100; break;
    case kPropVisible: placement->visible = ToBoolean(value, version); break;
    case kPropRotation:
        if (finite) {
            // Rebuilds the matrix from the two column lengths and drops any skew: x scale 2, y
            // scale 1 and 90 degrees give a 0, b 2, c -1, d 0.
            double sx = Scale(m.a, m.b) / 100, sy = Scale(m.c, m.d) / 100;
            double r = n * std::numbers::pi / 180;
            m.a = sx * std::cos(r);
            m.b = sx * std::sin(r);
            m.c = -sy * std::sin(r);
            m.d = sy * std::cos(r);
        }
        break;
    case kPropName:
        placement->name = ToString(value, version);
        break;
    default:
        break;
    }
}

} // namespace swf
