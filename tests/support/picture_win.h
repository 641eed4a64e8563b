// Pictures for tests that look at what is drawn: a 32-bit top-down bitmap that
// a test draws into or copies the screen into, reads pixel by pixel, and keeps
// as a bitmap file among the artefacts of the run.
#pragma once

#include "framework/gdi_win.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace zelph::test {

class Picture {
public:
    Picture(int width, int height) : width_(width), height_(height)
    {
        BITMAPINFO info{};
        info.bmiHeader = Header();
        void* bits = nullptr;
        bitmap_.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        bits_ = static_cast<const std::uint32_t*>(bits);
        dc_.Reset(CreateCompatibleDC(nullptr));
        old_ = SelectObject(dc_.Get(), bitmap_.Get());
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture() { SelectObject(dc_.Get(), old_); }

    HDC Dc() const { return dc_.Get(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Ok() const { return bits_ != nullptr; }

    // 0xRRGGBB; black outside the picture.
    std::uint32_t At(int x, int y) const
    {
        if (!bits_ || x < 0 || y < 0 || x >= width_ || y >= height_)
            return 0;
        GdiFlush();
        return bits_[static_cast<std::size_t>(y) * width_ + x] & 0xFFFFFFu;
    }

    bool Save(const std::filesystem::path& file) const
    {
        if (!bits_)
            return false;
        GdiFlush();
        std::error_code ignored;
        std::filesystem::create_directories(file.parent_path(), ignored);
        BITMAPINFOHEADER info = Header();
        const DWORD bytes = static_cast<DWORD>(width_) * height_ * 4;
        BITMAPFILEHEADER header{};
        header.bfType = 0x4D42;
        header.bfOffBits = sizeof header + sizeof info;
        header.bfSize = header.bfOffBits + bytes;
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(&info), sizeof info);
        out.write(reinterpret_cast<const char*>(bits_), bytes);
        return static_cast<bool>(out);
    }

private:
    BITMAPINFOHEADER Header() const
    {
        BITMAPINFOHEADER h{};
        h.biSize = sizeof h;
        h.biWidth = width_;
        h.biHeight = -height_;  // top-down
        h.biPlanes = 1;
        h.biBitCount = 32;
        h.biCompression = BI_RGB;
        return h;
    }

    int width_, height_;
    ::Bitmap bitmap_;
    MemoryDc dc_;
    HGDIOBJ old_ = nullptr;
    const std::uint32_t* bits_ = nullptr;
};

// What the screen shows in a rectangle of screen coordinates.
inline void CaptureScreen(const RECT& area, Picture& into)
{
    WindowDc screen(nullptr);
    BitBlt(into.Dc(), 0, 0, area.right - area.left, area.bottom - area.top, screen.Get(), area.left, area.top,
           SRCCOPY);
}

// A 24-bit bottom-up bitmap file (as painting programs write them), each pixel
// 0xRRGGBB from `color(x, y)` with y counted from the top.
inline std::vector<std::uint8_t> BitmapFile(int width, int height, const std::function<std::uint32_t(int, int)>& color)
{
    const std::uint32_t row = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + row * height;
    std::vector<std::uint8_t> out(file.bfSize, 0);
    std::memcpy(out.data(), &file, sizeof file);
    std::memcpy(out.data() + sizeof file, &info, sizeof info);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t c = color(x, height - 1 - y);
            std::uint8_t* p = out.data() + file.bfOffBits + y * row + x * 3;
            p[0] = c & 0xFF;
            p[1] = c >> 8 & 0xFF;
            p[2] = c >> 16 & 0xFF;
        }
    return out;
}

// Whether two 0xRRGGBB colours differ by at most `tolerance` in every channel.
inline bool NearColor(std::uint32_t a, std::uint32_t b, int tolerance = 2)
{
    for (int shift : {0, 8, 16}) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance)
            return false;
    }
    return true;
}

} // namespace zelph::test
