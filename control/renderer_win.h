// Draws a player's snapshot with GDI+: into an off-screen bitmap kept between
// frames, then one copy to the target device context.
#pragma once

#include "control/display_snapshot.h"

#include <windows.h>

#include <memory>

namespace swf {

// GDI+ for the lifetime of the object. Never from DllMain: start one when the
// control is created (or the program starts); it must outlive every Renderer,
// which keeps GDI+ objects.
class GdiplusSession {
public:
    GdiplusSession();
    ~GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    bool Ok() const { return ok_; }

private:
    ULONG_PTR token_ = 0;
    bool ok_ = false;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Fills `client` with the snapshot's background and draws its items (those
    // with a clip depth are left out) through `view`, which maps movie twips to
    // pixels counted from client's top-left corner. Without a GdiplusSession
    // only the background is painted.
    void Paint(HDC dc, const RECT& client, const DisplaySnapshot& snapshot, const Matrix& view, bool antialias);
    // Forgets the geometry kept per shape and the pixels per bitmap: call it
    // when the movie changes, as the snapshot's shapes then go away.
    void Reset();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace swf
