#include "control/display_snapshot.h"

#include "control/timeline.h"

namespace swf {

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
            out.push_back({shape, m, cx, level, depth, object.clipDepth});
        } else if (object.sprite && object.clipDepth == 0) {
            CollectDrawItems(*object.sprite, m, cx, level + 1, out);
        }
    }
}

} // namespace swf
