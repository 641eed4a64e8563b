/*
 * Parses and prints alignment letters, and keeps the state that maps the movie onto the control:
 * the frame, the visible view box, the client size, the scale mode and the alignment. SetFrame,
 * SetZoomRect, Zoom and Pan change only the view box. ToClient derives the scale and offset from
 * all of this on each call, and ClientToMovie inverts that mapping, so the setters may come in any
 * order. Until SetFrame is called the view is empty and ToClient falls back to no scale.
 */
#include "control/stage_view.h"

#include <algorithm>
#include <cmath>

namespace swf {

namespace {

// A zoom never shows less than this (twips) nor more than this many frames.
constexpr double kMinViewTwips = 1;
constexpr double kMaxZoomOut = 100;

int AlignBit(char c)
{
    switch (c) {
    case 'L': case 'l': return kAlignLeft;
    case 'R': case 'r': return kAlignRight;
    case 'T': case 't': return kAlignTop;
    case 'B': case 'b': return kAlignBottom;
    default: return 0;
    }
}

// Where content of `size` goes in `room` under the two alignment bits of an axis.
double Offset(double room, double size, bool start, bool end)
{
    // Equal bits (none or both) centre: a room of 400 and a size of 300 give 50, start alone gives
    // 0, end alone gives 100. Content larger than the room gets a negative offset.
    if (start == end)
        return (room - size) / 2;
    return start ? 0 : room - size;
}

} // namespace

int AlignFromText(std::string_view salign)
{
    if (salign.empty() || salign.size() > 2)
        return 0;
    int bits = 0;
    for (char c : salign) {
        int bit = AlignBit(c);
        if (bit == 0)
            return 0;
        bits |= bit;
    }
    // Two letters must name one axis each: "TL" passes, while "LR" and "TT" give 0.
    if (salign.size() == 2) {
        bool oneEachAxis = (bits & (kAlignLeft | kAlignRight)) && (bits & (kAlignTop | kAlignBottom)) &&
                           (bits & (kAlignLeft | kAlignRight)) != (kAlignLeft | kAlignRight) &&
                           (bits & (kAlignTop | kAlignBottom)) != (kAlignTop | kAlignBottom);
        if (!oneEachAxis)
            return 0;
    }
    return bits;
}

std::string AlignText(int align)
{
    std::string out;
    bool top = align & kAlignTop, bottom = align & kAlignBottom;
    bool left = align & kAlignLeft, right = align & kAlignRight;
    if (top != bottom)
        out += top ? 'T' : 'B';
    if (left != right)
        out += left ? 'L' : 'R';
    return out;
}

StageView::Box StageView::FrameBox() const
{
    return {static_cast<double>(frame_.xMin), static_cast<double>(frame_.yMin), static_cast<double>(frame_.xMax),
            static_cast<double>(frame_.yMax)};
}

void StageView::SetFrame(const Rect& frameTwips)
{
    frame_ = frameTwips;
    view_ = FrameBox();
}

void StageView::SetClientSize(int width, int height)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
}

void StageView::SetScaleMode(int mode)
{
    mode_ = mode >= 0 && mode <= 3 ? static_cast<ScaleMode>(mode) : ScaleMode::kShowAll;
}

void StageView::SetAlign(int alignBits)
{
    align_ = alignBits & (kAlignLeft | kAlignRight | kAlignTop | kAlignBottom);
}

void StageView::SetZoomRect(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top) {
        view_ = FrameBox();
        return;
    }
    view_ = {static_cast<double>(left), static_cast<double>(top), static_cast<double>(right),
             static_cast<double>(bottom)};
}

void StageView::Zoom(int percent)
{
    if (percent == 0) {
        view_ = FrameBox();
        return;
    }
    if (percent < 0)
        return;
    Box frame = FrameBox();
    // Each side is scaled by the factor and clamped, independently, between 1 twip and 100 times
    // the frame's side, around the unchanged centre: a view 11000 twips wide zoomed at 50 becomes
    // 5500 wide.
    double factor = percent / 100.0;
    auto size = [&](double now, double whole) {
        double limit = std::max(whole * kMaxZoomOut, kMinViewTwips);
        return std::clamp(now * factor, kMinViewTwips, limit);
    };
    double w = size(view_.Width(), frame.Width());
    double h = size(view_.Height(), frame.Height());
    double cx = (view_.x0 + view_.x1) / 2, cy = (view_.y0 + view_.y1) / 2;
    view_ = {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

void StageView::Pan(int x, int y, int mode)
{
    Matrix m = ToClient();
    double dx = x, dy = y;  // pixels
    // Mode 1 turns percent into pixels: x of 10 with a 500-pixel-wide client moves 50 pixels.
    if (mode == 1) {
        dx = x * width_ / 100.0;
        dy = y * height_ / 100.0;
    } else if (mode != 0) {
        return;
    }
    Box frame = FrameBox();
    auto move = [](double& lo, double& hi, double by, double min, double max) {
        double size = hi - lo;
        if (size >= max - min || !std::isfinite(by))
            return;  // not zoomed in on this axis: nothing to uncover
        lo = std::clamp(lo + by, min, max - size);
        hi = lo + size;
    };
    // Pixels become twips by dividing by the scale: at 0.05 pixels per twip, 50 pixels move the
    // view 1000 twips.
    if (m.a != 0)
        move(view_.x0, view_.x1, dx / m.a, frame.x0, frame.x1);
    if (m.d != 0)
        move(view_.y0, view_.y1, dy / m.d, frame.y0, frame.y1);
}

Matrix StageView::ToClient() const
{
    const double w = view_.Width(), h = view_.Height();
    double sx, sy;
    // An empty view falls back to no scale, so no width or height of zero is divided by.
    ScaleMode mode = w > 0 && h > 0 ? mode_ : ScaleMode::kNoScale;
    switch (mode) {
    case ScaleMode::kNoBorder:
        sx = sy = std::max(width_ / w, height_ / h);
        break;
    case ScaleMode::kExactFit:
        sx = width_ / w;
        sy = height_ / h;
        break;
    case ScaleMode::kNoScale: {
        // One pixel per 20 twips, enlarged as far as a zoom narrowed the view.
        Box frame = FrameBox();
        double zoom = 1;
        if (w > 0 && h > 0 && frame.Width() > 0 && frame.Height() > 0)
            zoom = std::min(frame.Width() / w, frame.Height() / h);
        sx = sy = zoom / kTwipsPerPixel;
        break;
    }
    case ScaleMode::kShowAll:
    default:
        // For example, an 11000 by 8000 twip view in a 550 by 300 client gives min(0.05, 0.0375) =
        // 0.0375, content 412.5 pixels wide, centred at an offset of 68.75.
        sx = sy = std::min(width_ / w, height_ / h);
        break;
    }
    double ox = Offset(width_, w * sx, align_ & kAlignLeft, align_ & kAlignRight);
    double oy = Offset(height_, h * sy, align_ & kAlignTop, align_ & kAlignBottom);
    Matrix m;
    m.a = sx;
    m.d = sy;
    // The translation puts the view's top-left corner at the aligned offset, which is why view x0
    // times the scale is subtracted.
    m.tx = ox - view_.x0 * sx;
    m.ty = oy - view_.y0 * sy;
    return m;
}

bool StageView::ClientToMovie(double x, double y, double* mx, double* my) const
{
    Matrix m = ToClient();
    double det = m.a * m.d - m.b * m.c;
    // A client of zero size gives a zero scale and so a zero determinant, which is reported as
    // false.
    if (det == 0 || !std::isfinite(det))
        return false;
    double px = x - m.tx, py = y - m.ty;
    *mx = (m.d * px - m.c * py) / det;
    *my = (m.a * py - m.b * px) / det;
    return true;
}

} // namespace swf
