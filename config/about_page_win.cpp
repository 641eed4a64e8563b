/*
 * Builds the About page. OnInitDialog fills the links, the texts, the picture and the memory lines
 * in that order. After that the page paints the picture, the three text items and the two symbols
 * itself on every WM_PAINT. The picture is either a movie control hosted in an AxHost child laid
 * over the picture area, or a bitmap (the chosen file or the packaged preview) drawn into that
 * area. A bold copy of the dialog font is made once, for the product name only. On WM_DESTROY the
 * bitmap and the movie host are released before the base class handles the message.
 */
#include "config/about_page_win.h"

#include "config/hyperlink_win.h"
#include "control/moviectl_h.h"
#include "framework/com_win.h"
#include "framework/test_log_win.h"
#include "framework/text_win.h"
#include "shell/preview_bitmap_win.h"
#include "shell/private_player_win.h"

namespace {

// Ids of the template's controls that the page reaches through Item, ItemRect and SetItemText.
// Their text is stored in the controls and drawn back from them in OnPaint.
enum AboutControl : int {
    kIdOk = 1,
    kIdPictureArea = 6000,
    kIdSiteSymbol = 6001,
    kIdMailSymbol = 6002,
    kIdProductName = 6003,
    kIdVersion = 6004,
    kIdLegalNotice = 6005,
    kIdSiteLink = 6010,
    kIdMailLink = 6011,
    kIdPhysicalMemory = 6012,
    kIdMemoryUsage = 6013,
};

constexpr UINT kSiteSymbolBitmap = 3002;
constexpr UINT kMailSymbolBitmap = 3003;
// Child window id given to the AxHost window that is laid over the picture area.
constexpr int kMovieControlId = 0xFFFF;
constexpr COLORREF kSymbolBackground = RGB(192, 192, 192);

} // namespace

CAboutPage::CAboutPage(const AppData& data, int mode) : COptDialog(kAboutPage, data, mode)
{
    SetIcon(kAboutIcon);
}

CAboutPage::~CAboutPage() = default;

bool CAboutPage::OnInitDialog()
{
    // The base call comes first: it records the page rectangle and calls Load before the page's
    // own setup runs.
    COptDialog::OnInitDialog();
    // In sheet mode the page's own OK button is hidden; any other mode keeps it.
    if (Mode() == kPageInSheet)
        ShowWindow(Item(kIdOk), SW_HIDE);
    SetUpLinks();
    SetUpTexts();
    SetUpPicture();
    SetUpMemoryLines();
    return true;
}

void CAboutPage::SetUpLinks()
{
    const Settings& s = Record();
    SetLink(Handle(), kIdSiteLink, s.siteCaption.value_or(""), s.siteAddress.value_or(""), s.siteLinkColour,
            s.siteLinkFont);
    std::string mail = s.mailAddress.value_or("");
    // An empty mail address stays empty instead of becoming a bare "mailto:". Open then finds no
    // target, so clicking the link does nothing.
    SetLink(Handle(), kIdMailLink, s.mailCaption.value_or(""), mail.empty() ? mail : MailTarget(mail),
            s.mailLinkColour, s.mailLinkFont);
    TestLog("about: links " + LinkTarget(Item(kIdSiteLink)) + " " + LinkTarget(Item(kIdMailLink)));
}

void CAboutPage::SetUpTexts()
{
    const Settings& s = Record();
    SetItemText(kIdProductName, s.productName.value_or(""));
    SetItemText(kIdVersion, VersionLine(s.version.value_or("")));
    SetItemText(kIdLegalNotice, s.legalNotice.value_or(""));
    TestLog("about: " + ItemText(kIdProductName) + " | " + ItemText(kIdVersion) + " | " + ItemText(kIdLegalNotice));

    // Copies the dialog's font with bold weight. If GetObjectW fails, boldFont_ stays empty and
    // OnPaint falls back to the normal font.
    LOGFONTW f{};
    if (GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)), sizeof f, &f)) {
        f.lfWeight = FW_BOLD;
        boldFont_.Reset(CreateFontIndirectW(&f));
    }
}

void CAboutPage::SetUpPicture()
{
    // Data().movies is dereferenced without a check, so it must be set before the page is
    // initialised.
    picturePath_ = AboutPicturePath(Record(), *Data().movies);
    switch (AboutPictureKind(picturePath_)) {
    case PictureKind::Movie:
        // A failed CreateMovie leaves both movie_ and picture_ empty, so the area stays blank
        // after the warning.
        if (!CreateMovie(picturePath_)) {
            AppMessageBox(Handle(), "The Macromedia Flash Player ActiveX control is not installed on this Computer.",
                          "About me", MB_OK | MB_ICONWARNING);
        }
        break;
    case PictureKind::Bitmap: LoadBitmapPicture(picturePath_); break;
    case PictureKind::None:
        // Without a picture of its own the page shows the packaged preview bitmap.
        picture_ = GetPreviewBitmap();
        TestLog(std::string("about: preview bitmap") + (picture_ ? "" : " (none)"));
        break;
    }
}

bool CAboutPage::CreateMovie(const std::filesystem::path& movie)
{
    RECT area = ItemRect(kIdPictureArea);
    auto host = std::make_unique<AxHost>();
    // If the window class or the host window cannot be created, the function returns before any
    // control source is tried. The unique_ptr then drops the host.
    if (!AxHost::RegisterClass() ||
        !host->Create(AxHost::kClassName, 0, L"", WS_CHILD | WS_VISIBLE, area.left, area.top, area.right - area.left,
                      area.bottom - area.top, Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kMovieControlId))))
        return false;
    HRESULT error = S_OK;
    std::string from;
    // Tries each source in order and stops at the first that creates the control. An empty file
    // name is reported as the registered control, any other name as the packaged one.
    for (const std::wstring& file : MovieControlSources()) {
        if (host->CreateControl(CLSID_MovieControl, file, &error)) {
            from = file.empty() ? "registered" : "packaged";
            break;
        }
    }
    if (from.empty()) {
        TestLog("about: movie control: none");
        return false;
    }
    ComPtr<IMovieControl> control = host->Dispatch().As<IMovieControl>(IID_IMovieControl);
    // The host is kept in movie_ only after put_Movie succeeds. On every earlier return the local
    // unique_ptr destroys it.
    if (!control || FAILED(control->put_Movie(Bstr(movie.wstring()).Get()))) {
        TestLog("about: movie refused");
        return false;
    }
    TestLog(std::string("about: movie ") + Ansi(movie.filename().wstring()) + " in the " + from + " control");
    movie_ = std::move(host);
    return true;
}

void CAboutPage::LoadBitmapPicture(const std::filesystem::path& file)
{
    picture_ = LoadBitmapResourceOrFile(file);
    TestLog("about: picture " + Ansi(file.filename().wstring()) + (picture_ ? "" : " (missing)"));
}

void CAboutPage::SetUpMemoryLines()
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        return;
    SetItemText(kIdPhysicalMemory, PhysicalMemoryLine(status.ullTotalPhys));
    SetItemText(kIdMemoryUsage, MemoryUsageLine(status.dwMemoryLoad));
}

RECT CAboutPage::ItemRect(int id) const
{
    RECT r{};
    if (HWND item = Item(id)) {
        GetWindowRect(item, &r);
        // Passing two points converts both corners of the screen rectangle at once. A missing
        // control leaves an all-zero rectangle.
        MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&r), 2);
    }
    return r;
}

void CAboutPage::DrawPicture(HDC dc)
{
    BITMAP info{};
    if (!picture_ || !GetObjectW(picture_.Get(), sizeof info, &info))
        return;
    RECT area = ItemRect(kIdPictureArea);
    // Without kAboutTransparentBitmap, the bitmap is stretched to fill the whole area with no
    // regard to its proportions. For example, a 100×50 bitmap in a 200×200 area is doubled in
    // width and quadrupled in height.
    if (Record().aboutFlags & kAboutTransparentBitmap) {
        DrawTransparentBitmap(dc, picture_.Get(), area);
    } else {
        MemoryDc source(CreateCompatibleDC(dc));
        // Declared after source, so it is destroyed first, while the memory DC still exists.
        SelectObjectScope selected(source.Get(), picture_.Get());
        SetStretchBltMode(dc, HALFTONE);
        const int width = area.right - area.left, height = area.bottom - area.top;
        StretchBlt(dc, area.left, area.top, width, height, source.Get(), 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    }
}

void CAboutPage::DrawItemText(HDC dc, int id, HFONT font)
{
    RECT r = ItemRect(id);
    // DT_WORDBREAK wraps the text within the control's width, and DT_NOPREFIX keeps '&' as a
    // literal character.
    std::wstring text = Wide(ItemText(id));
    SelectObjectScope selected(dc, font);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

void CAboutPage::DrawSymbol(HDC dc, int placeId, UINT bitmapId)
{
    RECT place = ItemRect(placeId);
    // The symbol bitmap is loaded from the module's resources anew on each paint.
    Bitmap symbol(static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP, 0, 0, 0)));
    BITMAP info{};
    if (!symbol || !GetObjectW(symbol.Get(), sizeof info, &info))
        return;
    MemoryDc source(CreateCompatibleDC(dc));
    SelectObjectScope selected(source.Get(), symbol.Get());
    // Centres the bitmap in its place: a place spanning 10 to 50 with a 16-pixel-wide bitmap gives
    // x = (10 + 50 - 16) / 2 = 22.
    int x = (place.left + place.right - info.bmWidth) / 2, y = (place.top + place.bottom - info.bmHeight) / 2;
    // Their light grey is the page's background, whatever colour that is.
    TransparentBlt(dc, x, y, info.bmWidth, info.bmHeight, source.Get(), 0, 0, info.bmWidth, info.bmHeight,
                   kSymbolBackground);
}

void CAboutPage::OnPaint()
{
    PaintDc dc(Handle());
    DrawPicture(dc.Get());
    // Transparent mode lets the page background show behind the drawn text.
    SetBkMode(dc.Get(), TRANSPARENT);
    SetTextColor(dc.Get(), GetSysColor(COLOR_BTNTEXT));
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0));
    DrawItemText(dc.Get(), kIdProductName, boldFont_ ? boldFont_.Get() : font);
    DrawItemText(dc.Get(), kIdVersion, font);
    DrawItemText(dc.Get(), kIdLegalNotice, font);
    DrawSymbol(dc.Get(), kIdMailSymbol, kMailSymbolBitmap);
    DrawSymbol(dc.Get(), kIdSiteSymbol, kSiteSymbolBitmap);
}

bool CAboutPage::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_PAINT:
        OnPaint();
        result = 0;
        return true;
    case WM_DESTROY:
        // The picture goes with the page; the movie control before its window.
        picture_.Reset();
        movie_.reset();
        break;
    }
    // WM_PAINT is answered here and never reaches the base class. WM_DESTROY does reach it, after
    // the page's own cleanup.
    return COptDialog::HandleMessage(message, wParam, lParam, result);
}
