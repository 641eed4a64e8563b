/*
 * Flattens a timeline's display list into draw items for one frame. CollectDrawItems walks the
 * objects in the order Timeline::Objects gives them and composes each object's matrix and colour
 * transform onto its parent's. It recurses into sprites one level deeper and stops once
 * kMaxDrawItems items are collected.
 */
#include "control/display_snapshot.h"

#include "control/target_path.h"
#include "control/timeline.h"

namespace swf {

namespace {

// What a text field shows: its variable's value when the variable is defined.
std::string FieldText(Timeline& timeline, const EditText& field)
{
    if (!field.variable.empty()) {
        // shared_from_this requires the timeline to be held by a shared_ptr.
        Value value = GetVariable(timeline.shared_from_this(), field.variable);
        if (value.kind != Value::Kind::kUndefined)
            return ToString(value, timeline.GetStage().movie.version);
    }
    return field.text;
}

} // namespace

ColorTransform GlyphColor(Color color)
{
    ColorTransform cx;
    // The zero multipliers drop the glyph's own colour and the adds put the text colour in its
    // place; for (255, 0, 0, 128), any glyph pixel becomes red with its alpha scaled to about
    // half.
    cx.mul[0] = cx.mul[1] = cx.mul[2] = 0;
    cx.mul[3] = color.a / 255.0;
    cx.add[0] = color.r;
    cx.add[1] = color.g;
    cx.add[2] = color.b;
    return cx;
}

void CollectDrawItems(Timeline& timeline, const Matrix& matrix, const ColorTransform& colorTransform, int level,
                      std::vector<DrawItem>& out)
{
    for (const auto& [depth, object] : timeline.Objects()) {
        if (out.size() >= kMaxDrawItems)
            return;
        if (!object.visible)
            continue;
        Matrix m = matrix.Then(object.matrix);
        ColorTransform cx = colorTransform.Then(object.colorTransform);
        if (const auto* shape = std::get_if<Shape>(object.character)) {
            out.push_back({shape, nullptr, m, cx, level, depth, object.clipDepth, {}});
        } else if (const auto* text = std::get_if<StaticText>(object.character)) {
            if (object.clipDepth != 0)
                continue;  // masks are not applied; a text mask shows nothing
            const Matrix placed = m.Then(text->matrix);
            for (const PlacedGlyph& glyph : text->glyphs) {
                if (out.size() >= kMaxDrawItems)
                    return;
                // The glyph colour is applied first, and the object's own colour transform on top
                // of it.
                out.push_back({glyph.glyph, nullptr, placed.Then(glyph.matrix), cx.Then(GlyphColor(glyph.color)),
                               level, depth, 0, {}});
            }
        } else if (const auto* field = std::get_if<EditText>(object.character)) {
            if (object.clipDepth == 0)
                out.push_back({nullptr, field, m, cx, level, depth, 0, FieldText(timeline, *field)});
        } else if (object.sprite && object.clipDepth == 0) {
            CollectDrawItems(*object.sprite, m, cx, level + 1, out);
        }
    }
}

} // namespace swf
