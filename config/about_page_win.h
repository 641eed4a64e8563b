// The About page (dialog 3000): the product's name, version and legal notice,
// the site and mail links, a picture (a bitmap, or a movie in our movie
// control) and two lines about the machine's memory.
#pragma once

#include "config/about_page_rules.h"
#include "config/opt_dialog_win.h"
#include "framework/ax/ax_host_win.h"
#include "framework/gdi_win.h"

#include <filesystem>
#include <memory>

inline constexpr UINT kAboutPage = 3000;
inline constexpr UINT kAboutIcon = 158;

class CAboutPage : public COptDialog {
public:
    explicit CAboutPage(const AppData& data, int mode = kPageInSheet);
    ~CAboutPage() override;

    // Whether the picture area holds a movie control, and whether a bitmap
    // was loaded.
    bool HasMovie() const { return movie_ != nullptr; }
    bool HasBitmap() const { return static_cast<bool>(picture_); }

protected:
    bool OnInitDialog() override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void SetUpLinks();
    void SetUpTexts();
    void SetUpPicture();
    bool CreateMovie(const std::filesystem::path& movie);
    void LoadBitmapPicture(const std::filesystem::path& file);
    void SetUpMemoryLines();
    void OnPaint();
    void DrawPicture(HDC dc);
    void DrawItemText(HDC dc, int id, HFONT font);
    void DrawSymbol(HDC dc, int placeId, UINT bitmapId);
    // A control's rectangle in the page's client coordinates.
    RECT ItemRect(int id) const;

    std::filesystem::path picturePath_;
    Bitmap picture_;
    std::unique_ptr<AxHost> movie_;
    Font boldFont_;
};
