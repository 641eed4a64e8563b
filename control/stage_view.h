// Where the movie appears in the control's client area: the scale mode and
// alignment place the visible part of the frame (the whole frame, or the part a
// zoom chose) in the client rectangle.
#pragma once

#include "control/geometry.h"

#include <string>
#include <string_view>

namespace swf {

enum class ScaleMode { kShowAll = 0, kNoBorder = 1, kExactFit = 2, kNoScale = 3 };

inline constexpr int kAlignLeft = 1, kAlignRight = 2, kAlignTop = 4, kAlignBottom = 8;

// "L", "R", "T", "B" and one horizontal with one vertical letter in either order
// ("TL", "LT", ...), any case; anything else is 0 (centred).
int AlignFromText(std::string_view salign);
// The text for alignment bits, vertical letter first; "" when centred. A
// contradictory pair (left and right) counts as centred on that axis.
std::string AlignText(int align);

class StageView {
public:
    // The movie's frame in twips; forgets any zoom.
    void SetFrame(const Rect& frameTwips);
    void SetClientSize(int width, int height);  // pixels
    // 0..3 as ScaleMode; other values show all.
    void SetScaleMode(int mode);
    void SetAlign(int alignBits);
    // Shows this rectangle of the movie (twips); an empty one shows the frame.
    void SetZoomRect(int left, int top, int right, int bottom);
    // Below 100 zooms in to show that percentage of the current view, above 100
    // zooms out; around the view's centre. 0 shows the whole frame again.
    void Zoom(int percent);
    // Moves a zoomed-in view by x, y pixels (mode 0) or percent of the client
    // size (mode 1); positive values uncover more of the right and bottom. The
    // view stays inside the frame.
    void Pan(int x, int y, int mode);

    // Movie twips to client pixels.
    Matrix ToClient() const;
    // Client pixels to movie twips; false when the mapping cannot be inverted.
    bool ClientToMovie(double x, double y, double* mx, double* my) const;

private:
    struct Box {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        double Width() const { return x1 - x0; }
        double Height() const { return y1 - y0; }
    };

    Box FrameBox() const;

    Rect frame_;
    Box view_;  // the part of the movie shown, twips
    int width_ = 0, height_ = 0;
    ScaleMode mode_ = ScaleMode::kShowAll;
    int align_ = 0;
};

} // namespace swf
