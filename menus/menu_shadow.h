// The soft shadow of a pop-up menu on systems before XP: a 4-pixel band below
// and right of the menu, darker towards the menu and fading at its ends. The
// pixels are given in window coordinates of a window W x H that includes the
// band, each with the percentage its background colour keeps.
#pragma once

#include <functional>

namespace menus {

using ShadowPixel = std::function<void(int x, int y, int percent)>;

void ForEachBottomShadowPixel(int width, int height, const ShadowPixel& pixel);
void ForEachRightShadowPixel(int width, int height, const ShadowPixel& pixel);

} // namespace menus
