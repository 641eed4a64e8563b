// Bitmaps the preview and the About page draw: loading one by name, drawing
// it transparently, and the packaged preview bitmap (VEXPAK/BK) as a file in
// the working folder.
#pragma once

#include "framework/gdi_win.h"

#include <windows.h>

#include <filesystem>

inline constexpr wchar_t kPreviewBitmapName[] = L"Vexpak.BK";

// The program's bitmap resource of that name, else the bitmap file at that
// path; null when neither loads.
Bitmap LoadBitmapResourceOrFile(const std::filesystem::path& name);

// Draws the bitmap stretched into `target`, leaving out the pixels of the
// colour of its bottom-left pixel, so that what is under them shows.
void DrawTransparentBitmap(HDC dc, HBITMAP bitmap, const RECT& target);

// "Vexpak.BK" in the working folder as a bitmap, the file written from the
// packaged VEXPAK/BK on the first call of a run (a missing or damaged resource
// is reported with ReportError). Null when it cannot be made.
Bitmap GetPreviewBitmap(HMODULE resources = nullptr);
