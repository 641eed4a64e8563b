/*
 * Runs one movie for the host and answers its queries. Load and Unload only stage a pending movie
 * or an unload request. RunQueue, when no action run is in progress, drains the stage's action
 * queue and then lets ApplyPending swap in what was staged, looping until nothing is left pending.
 * running_ counts nested action runs through RunningScope, so a callback that loads or unloads
 * never tears down the timelines it is running on. Navigation, T-calls and Advance move a timeline
 * and then drain the queue; queries give 0, -1, nothing or false without a movie.
 */
#include "control/player.h"

#include "control/clip_properties.h"
#include "control/swf_reader.h"
#include "control/target_path.h"
#include "control/timeline.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace swf {

Player::Player() = default;

Player::~Player()
{
    // Drop empties root_ first, then stage_, then movie_, the order the header's member note asks
    // for.
    Drop();
}

bool Player::Load(ByteView bytes, std::string* error)
{
    std::optional<Movie> movie = ReadMovie(bytes, error);
    if (!movie)
        return false;
    // A second Load before the swap replaces the earlier pending movie; clearing pendingUnload_
    // lets a Load cancel an Unload made earlier in the same run.
    pending_ = std::make_unique<Movie>(std::move(*movie));
    pendingUnload_ = false;
    // Inside a callback running_ is above zero, so the swap waits for the outermost RunQueue.
    if (running_ == 0)
        RunQueue();
    return true;
}

bool Player::LoadFile(const std::string& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error)
            *error = "cannot open " + path;
        return false;
    }
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // tellg gives a negative offset on failure; the size cap is checked before the buffer is
    // allocated.
    if (size < 0 || static_cast<std::uint64_t>(size) > kMaxMovieSize) {
        if (error)
            *error = "movie file too large or unreadable";
        return false;
    }
    in.seekg(0);
    Bytes bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        if (error)
            *error = "cannot read " + path;
        return false;
    }
    return Load(bytes, error);
}

void Player::Unload()
{
    // Dropping a pending movie means Unload after Load, in one callback, ends with no movie at
    // all.
    pending_.reset();
    pendingUnload_ = true;
    if (running_ == 0)
        RunQueue();
}

void Player::Drop()
{
    root_.reset();
    stage_.reset();
    movie_.reset();
}

// Swaps in what Load or Unload asked for; the new movie's first frame queues
// its actions.
bool Player::ApplyPending()
{
    if (!pending_ && !pendingUnload_)
        return false;
    // The old timelines, stage and movie go before the new stage is built, even when only an
    // unload was asked for.
    Drop();
    pendingUnload_ = false;
    if (pending_) {
        movie_ = std::move(pending_);
        stage_ = std::make_unique<Stage>(*movie_);
        root_ = Timeline::Create(*stage_, movie_->root, {}, 0, 0);
        stage_->root = root_.get();
        // Start variables land on the root before any action runs, because RunQueue drains the new
        // stage only after this returns true.
        for (const auto& [name, value] : startVariables_)
            swf::SetVariable(root_, name, Value::String(value));
    }
    return true;
}

int Player::TotalFrames() const
{
    return root_ ? root_->TotalFrames() : 0;
}

int Player::CurrentFrame() const
{
    return root_ ? root_->CurrentFrame() : -1;
}

bool Player::IsPlaying() const
{
    return root_ && root_->Playing();
}

void Player::Play()
{
    if (root_)
        root_->SetPlaying(true);
}

void Player::Stop()
{
    if (root_)
        root_->SetPlaying(false);
}

void Player::GotoFrame(int frame)
{
    if (!root_)
        return;
    root_->GotoFrame(frame);
    RunQueue();
}

void Player::Rewind()
{
    GotoFrame(0);
}

void Player::Back()
{
    if (!root_)
        return;
    root_->PrevFrame();
    RunQueue();
}

void Player::Forward()
{
    if (!root_)
        return;
    root_->NextFrame();
    RunQueue();
}

double Player::FrameRate() const
{
    return movie_ ? movie_->FramesPerSecond() : 0;
}

Rect Player::FrameRect() const
{
    return movie_ ? movie_->frame : Rect{};
}

int Player::WidthPixels() const
{
    Rect r = FrameRect();
    // The subtraction is widened to 64 bits so extreme bounds cannot overflow int; with 20 twips
    // per pixel, 0..11000 gives 550.
    return static_cast<int>((static_cast<std::int64_t>(r.xMax) - r.xMin) / kTwipsPerPixel);
}

int Player::HeightPixels() const
{
    Rect r = FrameRect();
    return static_cast<int>((static_cast<std::int64_t>(r.yMax) - r.yMin) / kTwipsPerPixel);
}

Color Player::Background() const
{
    if (backgroundOverride_)
        return *backgroundOverride_;
    if (movie_ && movie_->background)
        return *movie_->background;
    return Color{255, 255, 255, 255};
}

std::shared_ptr<Timeline> Player::Target(const std::string& path) const
{
    if (!root_)
        return nullptr;
    // An empty path means the root.
    return ResolveTarget(root_, path.empty() ? std::string_view("/") : std::string_view(path));
}

bool Player::SetVariable(const std::string& name, const std::string& value)
{
    return root_ && swf::SetVariable(root_, name, Value::String(value));
}

std::optional<std::string> Player::GetVariable(const std::string& name) const
{
    if (!root_)
        return std::nullopt;
    Value v = swf::GetVariable(root_, name);
    if (v.kind == Value::Kind::kUndefined)
        return std::nullopt;
    // movie_ is set whenever root_ is, as ApplyPending assigns both together; the movie's version
    // picks the text form of the value.
    return ToString(v, movie_->version);
}

bool Player::TGotoFrame(const std::string& target, int frame)
{
    std::shared_ptr<Timeline> t = Target(target);
    if (!t)
        return false;
    t->GotoFrame(frame);
    RunQueue();
    return true;
}

bool Player::TGotoLabel(const std::string& target, const std::string& label)
{
    std::shared_ptr<Timeline> t = Target(target);
    // An unknown label moves nothing, so the queue is left alone and false is returned.
    if (!t || !t->GotoLabel(label))
        return false;
    RunQueue();
    return true;
}

int Player::TCurrentFrame(const std::string& target) const
{
    std::shared_ptr<Timeline> t = Target(target);
    return t ? t->CurrentFrame() : -1;
}

std::optional<std::string> Player::TCurrentLabel(const std::string& target) const
{
    std::shared_ptr<Timeline> t = Target(target);
    if (!t)
        return std::nullopt;
    return t->CurrentLabel();
}

bool Player::TPlay(const std::string& target)
{
    std::shared_ptr<Timeline> t = Target(target);
    if (t)
        t->SetPlaying(true);
    return t != nullptr;
}

bool Player::TStopPlay(const std::string& target)
{
    std::shared_ptr<Timeline> t = Target(target);
    if (t)
        t->SetPlaying(false);
    return t != nullptr;
}

std::optional<std::string> Player::TGetProperty(const std::string& target, int property) const
{
    std::shared_ptr<Timeline> t = Target(target);
    // Reads accept any property in range; writes below also require IsWritableProperty.
    if (!t || property < 0 || property >= kPropCount)
        return std::nullopt;
    return ToString(GetClipProperty(*t, property), movie_->version);
}

bool Player::TSetProperty(const std::string& target, int property, const std::string& value)
{
    std::shared_ptr<Timeline> t = Target(target);
    if (!t || !IsWritableProperty(property))
        return false;
    SetClipProperty(*t, property, Value::String(value));
    return true;
}

bool Player::CallFrameActions(const std::shared_ptr<Timeline>& timeline, std::optional<int> frame)
{
    // frame is empty when TCallLabel finds no such label; out-of-range frames are refused too.
    if (!timeline || !frame || *frame < 0 || *frame >= timeline->TotalFrames())
        return false;
    {
        // The depth count makes any Load or Unload from these actions wait, and one budget is
        // shared by all the frame's blocks.
        RunningScope running(running_);
        std::size_t budget = kMaxWorkPerBlock;
        for (const ActionBlock& block : timeline->Definition().frames[*frame].actions)
            RunActions(timeline, *block, callbacks_, budget);
    }
    // Runs after the scope closes, so at depth zero it drains what the frame's actions queued and
    // applies any swap they asked for.
    RunQueue();
    return true;
}

bool Player::TCallFrame(const std::string& target, int frame)
{
    return CallFrameActions(Target(target), frame);
}

bool Player::TCallLabel(const std::string& target, const std::string& label)
{
    std::shared_ptr<Timeline> t = Target(target);
    return CallFrameActions(t, t ? t->Definition().FindLabel(label) : std::nullopt);
}

void Player::Advance()
{
    if (!root_)
        return;
    // At 12 fps the clock gains about 83.3 ms per tick; with a rate of 0 it stays put.
    if (FrameRate() > 0)
        stage_->clockMs += 1000.0 / FrameRate();
    root_->Step(loop_);
    RunQueue();
}

void Player::RunQueue()
{
    // Nested in a callback: drain only, never swap, since the caller is still using the stage.
    if (running_ > 0) {
        RunBlocks();
        return;
    }
    // A load or unload asked for by a callback waits for the outermost run.
    do {
        // stage_ is null after an unload, yet ApplyPending may still bring in a pending movie.
        if (stage_) {
            RunningScope running(running_);
            RunBlocks();
        }
    } while (ApplyPending());
}

void Player::RunBlocks()
{
    std::size_t tick = kMaxWorkPerTick;
    std::size_t blocks = 0;
    while (!stage_->queue.empty()) {
        QueuedActions next = std::move(stage_->queue.front());
        stage_->queue.pop_front();
        std::shared_ptr<Timeline> target = next.target.lock();
        // The queue holds weak references, so a timeline removed while waiting is skipped.
        if (!target)
            continue;  // removed before its turn
        std::size_t budget = std::min(kMaxWorkPerBlock, tick);
        std::size_t given = budget;
        RunActions(target, *next.block, callbacks_, budget);
        // RunActions counts budget down, so given minus budget is the work used; with a tick of
        // 150000 and 30000 used, 120000 remains.
        tick -= given - budget;
        if (tick == 0 || ++blocks == kMaxBlocksPerTick) {
            stage_->queue.clear();  // a movie that never settles loses the rest of this tick
            break;
        }
    }
}

DisplaySnapshot Player::Snapshot() const
{
    DisplaySnapshot snapshot;
    snapshot.frame = FrameRect();
    snapshot.background = Background();
    // The walk starts at the root with the identity matrix and colour transform.
    if (root_)
        CollectDrawItems(*root_, Matrix{}, ColorTransform{}, 0, snapshot.items);
    return snapshot;
}

} // namespace swf
