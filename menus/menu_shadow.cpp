/*
 * Lists each pixel of the bottom and right shadow bands with the percentage of its colour that it
 * keeps. That is 93 on the outer edge and 5 less for each row or column nearer the menu, down to
 * 78, with fewer and lighter pixels where the bands begin and end.
 */
#include "menus/menu_shadow.h"

namespace menus {

void ForEachBottomShadowPixel(int w, int h, const ShadowPixel& pixel)
{
    for (int i = 0; i < w - 1; ++i) {
        const int first = i <= 1 ? 2 - i : (i > w - 7 ? i - w + 7 : 0);
        const int end = i > w - 8 ? w - i - 4 : 4;
        for (int j = first; j < end; ++j) {
            const int a = i == 0 ? 0 : i == 1 ? (j > 1 ? 1 : 0) : (i == 2 && j > 1) ? 2 : j;
            pixel(i + 4, h - j - 1, 93 - 5 * a);
        }
    }
}

void ForEachRightShadowPixel(int w, int h, const ShadowPixel& pixel)
{
    for (int i = 0, n = 2; i < 4; ++i, --n) {
        const int end = h - (i <= 0 ? 1 : 0) - i - 5;
        for (int j = n < 1 ? 0 : n; j < end; ++j) {
            const int b = j == 0 ? 0 : j == 1 ? (i > 1 ? 1 : 0) : (j == 2 && n <= 0) ? 2 : i;
            pixel(w - i - 1, j + 4, 93 - 5 * b);
        }
    }
}

} // namespace menus
