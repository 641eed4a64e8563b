// The movie reader, the timelines and the action interpreter: any input either
// loads or is refused; a loaded movie plays a few ticks and answers the control's
// calls in bounded time, and what it shows is turned into outlines and placed on
// a stage as the renderer would. The same bytes also run as an action block on a
// fixed movie's root and on a sprite.
#include "control/actions.h"
#include "control/fill_contours.h"
#include "control/player.h"
#include "control/stage_view.h"
#include "control/swf_writer.h"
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
                    if (!item.shape)
                        std::abort();
                    if (i == 0)
                        for (const swf::Outline& outline : swf::BuildOutlines(*item.shape))
                            for (const swf::Contour& contour : outline.contours)
                                if (contour.empty())
                                    std::abort();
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
    return 0;
}
