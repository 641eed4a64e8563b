// The program's own resources as the system reads them: every icon shows the
// picture of its own file (the images of icons from several resource scripts
// once took each other's places when the program was linked).
#include "tests/support/picture_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

namespace zelph::test {
namespace {

namespace fs = std::filesystem;

constexpr int kSize = 32;

// The icon drawn at 32 x 32 over a grey that no icon here uses.
std::vector<std::uint32_t> Drawn(HICON icon)
{
    Picture picture(kSize, kSize);
    HBRUSH grey = CreateSolidBrush(RGB(1, 2, 3));
    RECT all{0, 0, kSize, kSize};
    FillRect(picture.Dc(), &all, grey);
    DeleteObject(grey);
    DrawIconEx(picture.Dc(), 0, 0, icon, kSize, kSize, 0, nullptr, DI_NORMAL);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            pixels.push_back(picture.At(x, y));
    return pixels;
}

TEST(SaverResources, EveryIconShowsItsOwnFile)
{
    HMODULE saver = LoadLibraryExW(fs::path(ZELPH_SAVER_EXE).wstring().c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_TRUE(saver);
    const struct {
        int id;
        const char* file;
    } icons[] = {
        {128, "shell/saver.ico"},
        {161, "config/res/preferences.ico"},
        {158, "config/res/about.ico"},
    };
    for (const auto& icon : icons) {
        SCOPED_TRACE(icon.file);
        HICON packed = static_cast<HICON>(LoadImageW(saver, MAKEINTRESOURCEW(icon.id), IMAGE_ICON, kSize, kSize, 0));
        const std::wstring file = (fs::path(ZELPH_SOURCE_DIR) / icon.file).wstring();
        HICON original = static_cast<HICON>(LoadImageW(nullptr, file.c_str(), IMAGE_ICON, kSize, kSize, LR_LOADFROMFILE));
        ASSERT_TRUE(packed);
        ASSERT_TRUE(original);
        EXPECT_EQ(Drawn(packed), Drawn(original));
        DestroyIcon(packed);
        DestroyIcon(original);
    }
    FreeLibrary(saver);
}

} // namespace
} // namespace zelph::test
