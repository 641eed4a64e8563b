// The About page's link control on the screen: what SetLink makes of it, how
// it looks idle, hovered and pressed.
#include "config/hyperlink_win.h"

#include "framework/gdi_win.h"
#include "tests/support/picture_win.h"
#include "tests/support/test_windows_win.h"

#include <gtest/gtest.h>
#include <windows.h>

using namespace zelph::test;

namespace {

constexpr int kLinkId = 6010;

class Hyperlink : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RegisterHyperlinkClass());
        ASSERT_TRUE(frame_.Create(400, 100));
        // The link draws its parent's background, as a dialog paints it.
        SetClassLongPtrW(frame_.Handle(), GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(GetSysColorBrush(COLOR_BTNFACE)));
        InvalidateRect(frame_.Handle(), nullptr, TRUE);
        link_ = CreateWindowExW(0, kHyperlinkClass, L"", WS_CHILD | WS_VISIBLE, 10, 20, 300, 30, frame_.Handle(),
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLinkId)), GetModuleHandleW(nullptr),
                                nullptr);
        ASSERT_TRUE(link_);
    }

    // The link's pixels as the screen shows them.
    void Capture(Picture& picture)
    {
        UpdateWindow(link_);
        PumpFor(200);
        RECT r;
        GetWindowRect(link_, &r);
        CaptureScreen(r, picture);
    }

    // Pixels of the colour in the link's picture, row by row.
    static int CountRowsWith(const Picture& picture, std::uint32_t colour)
    {
        int rows = 0;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                if (NearColor(picture.At(x, y), colour, 40)) {
                    ++rows;
                    break;
                }
        return rows;
    }

    static LinkFont Face(const char* name, int height, bool underline = false)
    {
        LinkFont font;
        font.faceName = name;
        font.height = height;
        font.weight = FW_NORMAL;
        font.underline = underline ? 1 : 0;
        return font;
    }

    TestFrame frame_;
    HWND link_ = nullptr;
};

TEST_F(Hyperlink, SetLinkSizesTheControlToItsCaptionInItsFont)
{
    // Before SetLink the control has nothing to open; a click does nothing.
    EXPECT_EQ(LinkTarget(link_), "");
    SendMessageW(link_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessageW(link_, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));

    LinkFont font = Face("Tahoma", -16);
    ASSERT_TRUE(SetLink(frame_.Handle(), kLinkId, "Visit our site", "https://example.com/", 0xFF0000, font));
    // The caption's width measured in that font, plus 6 pixels; the height stays.
    LOGFONTW f{};
    f.lfHeight = -16;
    wcscpy(f.lfFaceName, L"Tahoma");
    WindowDc dc(link_);
    const int dpi = GetDeviceCaps(dc.Get(), LOGPIXELSY);
    f.lfHeight = MulDiv(f.lfHeight, dpi, 96);
    Font measuring(CreateFontIndirectW(&f));
    SelectObjectScope selected(dc.Get(), measuring.Get());
    SIZE extent{};
    GetTextExtentPoint32W(dc.Get(), L"Visit our site", 14, &extent);
    RECT r;
    GetClientRect(link_, &r);
    EXPECT_EQ(r.right, extent.cx + 6);
    EXPECT_EQ(r.bottom, 30);
    EXPECT_EQ(LinkTarget(link_), "https://example.com/");
    wchar_t text[64] = {};
    GetWindowTextW(link_, text, 64);
    EXPECT_STREQ(text, L"Visit our site");

    EXPECT_FALSE(SetLink(frame_.Handle(), 1234, "x", "y", 0, font)) << "no such control";
}

TEST_F(Hyperlink, IdleInItsColourUnderlinedWhileHoveredHighlightedWhilePressed)
{
    // A red link, far from the highlight colour: 0xRRGGBB on the screen, red
    // in the lowest byte in the record.
    const std::uint32_t red = 0xC00000;
    ASSERT_TRUE(SetLink(frame_.Handle(), kLinkId, "Write to us", "", 0x0000C0, Face("Tahoma", -16)));
    RECT r;
    GetWindowRect(link_, &r);
    Picture idle(r.right - r.left, r.bottom - r.top), hovered(idle.Width(), idle.Height()),
        pressed(idle.Width(), idle.Height());
    Capture(idle);
    const int idleRows = CountRowsWith(idle, red);
    EXPECT_GT(idleRows, 5) << "the caption in the link colour";

    SendMessageW(link_, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    Capture(hovered);
    EXPECT_GT(CountRowsWith(hovered, red), idleRows) << "an underline below the caption";
    EXPECT_EQ(GetCapture(), link_);

    SendMessageW(link_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    Capture(pressed);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const std::uint32_t highlightRgb = GetRValue(highlight) << 16 | GetGValue(highlight) << 8 | GetBValue(highlight);
    EXPECT_GT(CountRowsWith(pressed, highlightRgb), 5) << "the caption in the highlight colour";

    // Released with no target: nothing opens, the link is idle again.
    SendMessageW(link_, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    SendMessageW(link_, WM_MOUSEMOVE, 0, MAKELPARAM(-5, -5));
    EXPECT_NE(GetCapture(), link_);
    Picture again(idle.Width(), idle.Height());
    Capture(again);
    EXPECT_LT(CountRowsWith(again, red), CountRowsWith(hovered, red)) << "no underline";
    EXPECT_EQ(CountRowsWith(again, highlightRgb), 0) << "not pressed";
}

} // namespace
