// The movie reader, the timelines and the action interpreter: any input either
// loads or is refused; a loaded movie plays a few ticks and answers the control's
// calls in bounded time, and what it shows is turned into outlines and placed on
// a stage as the renderer would, its bitmaps' alpha planes applied as to a
// decoded image. The same bytes also run as an action block on a fixed movie's
// root and on a sprite, and are read as the body of each bitmap, font and text tag.
#include "control/actions.h"
#include "control/bitmap.h"
#include "control/fill_contours.h"
#include "control/player.h"
#include "control/stage_view.h"
#include "control/swf_writer.h"
#include "control/text.h"
#include "control/timeline.h"

#include <cstdlib>

namespace {

const swf::Movie& FixedMovie()
{
    static const swf::Movie movie = [] {
        swf::SwfWriter w(100, 100, 12);
        std::uint16_t box = w.DefineRectangle(0, 0, 10, 10, {255, 0, 0});
        swf::TimelineBuilder inner;
        inner.Place(1, box).ShowFrame().Label("two").ShowFrame();
        std::uint16_t sprite = w.DefineSprite(inner);
        w.Place(1, sprite, {}, "clip").Label("one").ShowFrame().ShowFrame().ShowFrame();
        return *swf::ReadMovie(w.Finish(), nullptr);
    }();
    return movie;
}

// A bitmap as the renderer takes it: pixels premultiplied, or a stream whose
// alpha plane goes onto an image of some size.
void CheckBitmap(const swf::BitmapCharacter& bitmap)
{
    if (bitmap.image) {
        const swf::Image& image = *bitmap.image;
        if (!swf::BitmapSizeAllowed(image.width, image.height) ||
            image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
            std::abort();
        for (std::uint32_t p : image.pixels) {
            const std::uint32_t a = p >> 24;
            if ((p >> 16 & 0xFF) > a || (p >> 8 & 0xFF) > a || (p & 0xFF) > a)
                std::abort();
        }
        return;
    }
    if (!bitmap.alpha.empty()) {
        swf::Image image{4, 4, std::vector<std::uint32_t>(16, 0xFFFFFFFF)};
        swf::ApplyAlphaPlane(image, bitmap.alpha);
    }
}

// The input as the body of each bitmap, font and text tag.
void ReadAsDefinitions(ByteView input)
{
    for (int version : {1, 2})
        if (std::optional<swf::BitmapCharacter> bitmap = swf::ReadLosslessBitmap(input, version, nullptr))
            CheckBitmap(*bitmap);
    for (int version : {1, 2, 3})
        swf::ReadJpegBitmap(input, version, input, nullptr);
    std::shared_ptr<const swf::Font> fonts[3];
    for (int version : {1, 2, 3})
        if (std::optional<swf::Font> font = swf::ReadFont(input, version))
            fonts[version - 1] = std::make_shared<const swf::Font>(std::move(*font));
    const swf::FontLookup lookup = [&](std::uint16_t id) { return fonts[id % 3]; };
    for (int version : {1, 2})
        if (std::optional<swf::StaticText> text = swf::ReadStaticText(input, version, lookup))
            for (const swf::PlacedGlyph& glyph : text->glyphs)
                if (!glyph.glyph || glyph.glyph->paths.empty())
                    std::abort();
    swf::ReadEditText(input, lookup);
    swf::PlainTextFromHtml(std::string(input.begin(), input.end()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ByteView input(data, size);
    {
        swf::Player player;
        int fsCommands = 0;
        player.Callbacks().fsCommand = [&](const std::string&, const std::string&) { ++fsCommands; };
        if (player.Load(input, nullptr)) {
            swf::StageView view;
            view.SetFrame(player.FrameRect());
            view.SetClientSize(640, 480);
            view.Zoom(50);
            view.Pan(10, 10, 1);
            view.ToClient();
            for (int i = 0; i < 8; ++i) {
                player.Advance();
                for (const swf::DrawItem& item : player.Snapshot().items) {
                    if (!item.shape == !item.field)
                        std::abort();
                    if (i == 0 && item.shape) {
                        for (const swf::Outline& outline : swf::BuildOutlines(*item.shape))
                            for (const swf::Contour& contour : outline.contours)
                                if (contour.empty())
                                    std::abort();
                        for (const swf::FillStyle& fill : item.shape->fills)
                            if (fill.bitmap)
                                CheckBitmap(*fill.bitmap);
                    }
                }
            }
            player.GotoFrame(0);
            player.SetVariable("/:x", "1");
            player.GetVariable("_root.a.b");
            player.TGotoLabel("/", "one");
            player.Back();
            if (player.CurrentFrame() < 0 || player.CurrentFrame() >= player.TotalFrames())
                std::abort();
        }
    }
    swf::Stage stage(FixedMovie());
    std::shared_ptr<swf::Timeline> root = swf::Timeline::Create(stage, FixedMovie().root, {}, 0, 0);
    stage.root = root.get();
    swf::ActionCallbacks callbacks;
    for (const std::shared_ptr<swf::Timeline>& target : {root, root->FindChild("clip")}) {
        std::size_t budget = 20000;
        swf::RunActions(target, input, callbacks, budget);
    }
    root->Step(true);
    ReadAsDefinitions(input);
    return 0;
}
