/*
 * Loads bitmaps first from the program's resources and then from disk, and draws them with one
 * colour keyed out. It also writes the packaged preview bitmap as a file in the working folder, so
 * that it loads like any other bitmap file.
 */
#include "shell/preview_bitmap_win.h"

#include "base/file_system.h"
#include "framework/text_win.h"
#include "shell/mav_exception.h"
#include "shell/report_error.h"
#include "shell/resources_win.h"
#include "shell/working_folder_win.h"

namespace fs = std::filesystem;

Bitmap LoadBitmapResourceOrFile(const fs::path& name)
{
    // An empty name loads nothing, rather than being passed to LoadImageW.
    if (name.empty())
        return Bitmap();
    // The program's resources are tried first, so a resource of the same name takes precedence
    // over a file.
    if (HANDLE image = LoadImageW(GetModuleHandleW(nullptr), name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION))
        return Bitmap(static_cast<HBITMAP>(image));
    return Bitmap(static_cast<HBITMAP>(
        LoadImageW(nullptr, name.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
}

void DrawTransparentBitmap(HDC dc, HBITMAP bitmap, const RECT& target)
{
    BITMAP info{};
    // A bitmap with no width or no rows is not drawn.
    if (!bitmap || !GetObjectW(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight == 0)
        return;
    // A negative height marks a top-down DIB; its absolute value is the row count.
    const int height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    MemoryDc source(CreateCompatibleDC(dc));
    if (!source)
        return;
    // This is destroyed before source, so the bitmap is deselected before the memory DC goes.
    SelectObjectScope selected(source.Get(), bitmap);
    // Device coordinates run top-down, so (0, height - 1) is the bottom-left pixel whatever the
    // DIB's row order.
    const COLORREF transparent = GetPixel(source.Get(), 0, height - 1);
    // COLORONCOLOR drops pixels rather than blending them, so shrinking does not mix the key
    // colour into its neighbours.
    SetStretchBltMode(dc, COLORONCOLOR);
    TransparentBlt(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, source.Get(),
                   0, 0, info.bmWidth, height, transparent);
}

Bitmap GetPreviewBitmap(HMODULE resources)
{
    if (WorkingFolder().empty())
        return Bitmap();
    const fs::path file = fs::path(Wide(WorkingFolder())) / kPreviewBitmapName;
    std::error_code ec;
    // The file is written only when it is absent, so only the first call of a run unpacks it.
    if (!fs::exists(file, ec)) {
        try {
            std::optional<Bytes> bitmap = LoadPackedResource("BK", "VEXPAK", true, resources);
            if (!bitmap)
                return Bitmap();  // reported by the unpacking
            // A failed write becomes an exception, so that the same catch reports it.
            if (!WriteFileReplacing(file, *bitmap))
                throw CMavBaseException("Cannot write " + PathText(file));
        } catch (const CMavBaseException& error) {
            ReportError(error);
            return Bitmap();
        }
    }
    return LoadBitmapResourceOrFile(file);
}
