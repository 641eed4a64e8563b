/*
 * Makes the preview's decisions without system calls: which content the preview kind selects, and
 * where a bitmap goes in the area.
 */
#include "shell/preview_content.h"

#include "shell/settings.h"

bool EndsWithExtension(const std::filesystem::path& path, std::string_view extension)
{
    // Only the path's characters are lowered, so `extension` must be given in lower case; ".SWF"
    // would never match.
    const std::u16string text = path.u16string();
    if (text.size() < extension.size())
        return false;
    const std::size_t start = text.size() - extension.size();
    for (std::size_t i = 0; i < extension.size(); ++i) {
        char16_t c = text[start + i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        // The cast keeps bytes above 0x7F from turning negative when they are compared.
        if (c != static_cast<unsigned char>(extension[i]))
            return false;
    }
    return true;
}

PreviewContent ChoosePreviewContent(std::uint32_t kind, const std::filesystem::path& firstMovie,
                                    const std::filesystem::path& previewFile)
{
    // A path with the wrong extension falls through to nothing: kind 1 with "intro.mp4" shows
    // nothing, and kind 2 with "shot.BMP" shows a bitmap.
    switch (kind) {
    case kPreviewIcon:
        return {PreviewShows::kIcon, {}};
    case kPreviewFirstMovie:
        if (EndsWithExtension(firstMovie, ".swf"))
            return {PreviewShows::kMovie, firstMovie};
        break;
    case kPreviewFile:
        if (EndsWithExtension(previewFile, ".swf"))
            return {PreviewShows::kMovie, previewFile};
        if (EndsWithExtension(previewFile, ".bmp"))
            return {PreviewShows::kBitmap, previewFile};
        break;
    default:
        break;
    }
    return {PreviewShows::kNothing, {}};
}

// For an area of 200x150 and a bitmap of 100x200, the bitmap is narrower, so left is 50 and right
// is 150. It is not shorter, so top is 0 and bottom is 150, and it is stretched down.
PreviewRect BitmapTarget(int areaWidth, int areaHeight, int bitmapWidth, int bitmapHeight)
{
    PreviewRect r{0, 0, areaWidth, areaHeight};
    if (bitmapWidth < areaWidth) {
        r.left = (areaWidth - bitmapWidth) / 2;
        r.right = r.left + bitmapWidth;
    }
    if (bitmapHeight < areaHeight) {
        r.top = (areaHeight - bitmapHeight) / 2;
        r.bottom = r.top + bitmapHeight;
    }
    return r;
}
