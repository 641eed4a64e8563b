// The packaged preview bitmap (VEXPAK/BK) as "Vexpak.BK" in the working
// folder, and bitmaps drawn with their bottom-left colour left out.
#include "framework/gdi_win.h"
#include "shell/preview_bitmap_win.h"
#include "shell/sm_container.h"
#include "tests/shell/run_files_fixture_win.h"
#include "tests/support/picture_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>

namespace fs = std::filesystem;

namespace {

using zelph::test::Picture;

class PreviewBitmap : public zelph::test::RunFilesTest {};

TEST_F(PreviewBitmap, VexpakBkIsWrittenOncePerRun)
{
    const Bytes bitmap = zelph::test::BitmapFile(12, 8, [](int x, int) { return x < 6 ? 0xFF0000u : 0x0000FFu; });
    HMODULE packaged = Package({{u"VEXPAK", u"BK", PackContainer(bitmap)}});
    const fs::path folder = StartRun();

    Bitmap first = GetPreviewBitmap(packaged);
    ASSERT_TRUE(first);
    BITMAP info{};
    ASSERT_TRUE(GetObjectW(first.Get(), sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 12);
    EXPECT_EQ(std::abs(info.bmHeight), 8);
    const fs::path file = folder / "Vexpak.BK";
    EXPECT_EQ(zelph::test::ReadAll(file), bitmap);

    ASSERT_TRUE(MarkOld(file));  // a second write would renew the time
    EXPECT_TRUE(GetPreviewBitmap(packaged));
    EXPECT_TRUE(StillOld(file)) << "written once";
    EXPECT_EQ(FilesInWorkingFolder(), std::set<std::string>{"Vexpak.BK"});

    // The next run writes it again.
    StartRun();
    EXPECT_TRUE(GetPreviewBitmap(packaged));
    EXPECT_EQ(FilesInWorkingFolder(), std::set<std::string>{"Vexpak.BK"});
}

TEST_F(PreviewBitmap, WithoutAPackagedBitmapThereIsNoneAndNoFile)
{
    struct Case {
        const char* name;
        std::vector<PackageResource> resources;
        std::set<std::string> written;
    } cases[] = {
        {"not packaged", {{u"VEXPAK", u"ST", Bytes{1, 2, 3}}}, {}},
        {"a placeholder", {{u"VEXPAK", u"BK", Bytes{0}}}, {}},
        {"not a bitmap", {{u"VEXPAK", u"BK", PackContainer(Bytes{'n', 'o', 't'})}}, {"Vexpak.BK"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        HMODULE packaged = Package(std::move(c.resources));
        StartRun();
        EXPECT_FALSE(GetPreviewBitmap(packaged));
        EXPECT_EQ(FilesInWorkingFolder(), c.written);
    }
    // No working folder: nothing to write into.
    EndRun();
    EXPECT_FALSE(GetPreviewBitmap(Package({{u"VEXPAK", u"BK", PackContainer(zelph::test::BitmapFile(2, 2, [](int, int) {
                                                                                  return 0u;
                                                                              }))}})));
}

TEST_F(PreviewBitmap, TheBottomLeftColourIsLeftOutAndTheRestStretched)
{
    // 8 by 4: magenta corner at the bottom left (the transparent colour, also
    // at the top right), red on the left half, blue on the right.
    const Bytes bytes = zelph::test::BitmapFile(8, 4, [](int x, int y) {
        if ((x == 0 && y == 3) || (x == 7 && y == 0))
            return 0xFF00FFu;
        return x < 4 ? 0xFF0000u : 0x0000FFu;
    });
    StartRun();
    const fs::path file = dir_ / "picture.bmp";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Bitmap bitmap = LoadBitmapResourceOrFile(file);
    ASSERT_TRUE(bitmap);
    EXPECT_FALSE(LoadBitmapResourceOrFile(dir_ / "missing.bmp"));

    Picture picture(40, 20);
    ASSERT_TRUE(picture.Ok());
    RECT all{0, 0, 40, 20};
    FillRect(picture.Dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawTransparentBitmap(picture.Dc(), bitmap.Get(), RECT{4, 2, 36, 18});  // four times as large
    struct Probe {
        int x, y;
        std::uint32_t color;
    } probes[] = {
        {1, 1, 0xFFFFFF},    // outside the target
        {8, 8, 0xFF0000},    // left half
        {30, 8, 0x0000FF},   // right half
        {5, 16, 0xFFFFFF},   // the bottom-left corner, left out
        {34, 3, 0xFFFFFF},   // the same colour elsewhere, left out too
        {10, 16, 0xFF0000},  // beside the corner
        {38, 10, 0xFFFFFF},  // right of the target
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(zelph::test::NearColor(picture.At(p.x, p.y), p.color))
            << p.x << "," << p.y << ": " << std::hex << picture.At(p.x, p.y);
}

} // namespace
