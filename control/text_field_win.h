// Draws a text field (DefineEditText) with a system font through GDI+: the
// embedded font's name when the system has it, else a sans-serif face.
#pragma once

#include "control/geometry.h"
#include "control/text.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <string>

namespace swf {

// Draws `text` (UTF-8, or the system's code page when it is not valid UTF-8)
// in the field's bounds, with its alignment, wrapping, border and colour, the
// colour through `cx`. `m` maps the field's twips to the device. The
// graphics' transform and clip are left reset.
void DrawTextField(Gdiplus::Graphics& g, const EditText& field, const std::string& text, const Matrix& m,
                   const ColorTransform& cx, bool antialias);

} // namespace swf
