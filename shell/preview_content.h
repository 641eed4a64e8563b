// What the preview shows for the settings' preview kind, and where a preview
// bitmap goes in the preview's area. No system calls: the window
// (preview_wnd_win) asks these and draws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

enum class PreviewShows {
    kIcon,     // the program's icon, centred
    kMovie,    // the path, played by the movie control
    kBitmap,   // the path, a bitmap file drawn by the window
    kNothing,  // an empty preview
};

struct PreviewContent {
    PreviewShows shows = PreviewShows::kNothing;
    std::filesystem::path path;
};

// Whether the path's last four characters are `extension` (".swf", ".bmp"),
// case ignored; false for shorter paths.
bool EndsWithExtension(const std::filesystem::path& path, std::string_view extension);

// Kind 0 shows the icon; kind 1 the first movie (firstMovie, empty when the
// list is empty) and kind 2 the preview file, each only when it is a ".swf"
// movie, or for kind 2 a ".bmp" bitmap. Anything else shows nothing.
PreviewContent ChoosePreviewContent(std::uint32_t kind, const std::filesystem::path& firstMovie,
                                    const std::filesystem::path& previewFile);

struct PreviewRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PreviewRect&) const = default;
};

// Where a bitmap of the given size is drawn in an area of the given size: in
// each direction it fills the area (stretched down) when it is at least as
// large, and is centred at its own size when it is smaller.
PreviewRect BitmapTarget(int areaWidth, int areaHeight, int bitmapWidth, int bitmapHeight);
