// The movie player behind the control, without a window or a clock: it loads a
// movie, keeps its timelines and runs their actions, and answers the control's
// properties and methods. The host calls Advance() once per frame at
// FrameRate() and draws what Snapshot() gives.
//
// Frame numbers here are 0-based, as the control's methods count them.
#pragma once

#include "base/byte_io.h"
#include "control/actions.h"
#include "control/display_snapshot.h"
#include "control/movie.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace swf {

class Timeline;
struct Stage;

// Work (actions plus display commands replayed) allowed per action block and
// per tick; what is left over is dropped, so no movie can stall the host.
inline constexpr std::size_t kMaxWorkPerBlock = 100000;
inline constexpr std::size_t kMaxWorkPerTick = 1000000;
inline constexpr std::size_t kMaxBlocksPerTick = 10000;

class Player {
public:
    Player();
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Loads a movie and shows its first frame, running that frame's actions. On
    // failure the player keeps what it had and *error says why. Called from a
    // callback while actions run, the swap waits until they have returned.
    // (The player itself must outlive every callback it makes.)
    bool Load(ByteView bytes, std::string* error);
    bool LoadFile(const std::string& path, std::string* error);
    void Unload();
    bool Loaded() const { return root_ != nullptr; }
    const Movie* GetMovie() const { return movie_.get(); }

    ActionCallbacks& Callbacks() { return callbacks_; }
    // Set as text on the root of every movie loaded from now on, before its
    // first actions run: the container's start-up variables.
    void SetStartVariables(std::vector<std::pair<std::string, std::string>> variables)
    {
        startVariables_ = std::move(variables);
    }

    // The root timeline. Without a movie: 0 frames, frame -1, not playing.
    int TotalFrames() const;
    int CurrentFrame() const;
    bool IsPlaying() const;
    void Play();
    void Stop();
    void GotoFrame(int frame);  // keeps playing or stopped as it was
    void Rewind();              // to the first frame, playing or stopped as it was
    void Back();                // previous frame, then stopped
    void Forward();             // next frame, then stopped
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    int PercentLoaded() const { return Loaded() ? 100 : 0; }
    bool FrameLoaded(int frame) const { return frame >= 0 && frame < TotalFrames(); }

    double FrameRate() const;  // frames per second; 0 without a movie
    Rect FrameRect() const;    // twips
    int WidthPixels() const;
    int HeightPixels() const;
    // The container's colour when it set one, else the movie's, else white.
    Color Background() const;
    void SetBackground(std::optional<Color> color) { backgroundOverride_ = color; }

    // Variables by name, which may carry a target path ("/a:v", "_root.a.v").
    // A set value is a string, as the container gives it; a read gives the text
    // of the value, nothing when it is undefined or the path names no timeline.
    bool SetVariable(const std::string& name, const std::string& value);
    std::optional<std::string> GetVariable(const std::string& name) const;

    // The T... calls on a timeline named by path ("/" or "" is the root). False
    // (or -1, nothing) when no timeline has that path.
    bool TGotoFrame(const std::string& target, int frame);
    bool TGotoLabel(const std::string& target, const std::string& label);
    int TCurrentFrame(const std::string& target) const;
    std::optional<std::string> TCurrentLabel(const std::string& target) const;
    bool TPlay(const std::string& target);
    bool TStopPlay(const std::string& target);
    std::optional<std::string> TGetProperty(const std::string& target, int property) const;
    bool TSetProperty(const std::string& target, int property, const std::string& value);
    bool TCallFrame(const std::string& target, int frame);
    bool TCallLabel(const std::string& target, const std::string& label);

    // One frame's tick: the timelines move on and the actions they queued run.
    void Advance();

    DisplaySnapshot Snapshot() const;

private:
    struct RunningScope {
        explicit RunningScope(int& depth) : depth_(depth) { ++depth_; }
        ~RunningScope() { --depth_; }
        int& depth_;
    };

    std::shared_ptr<Timeline> Target(const std::string& path) const;
    void RunQueue();
    void RunBlocks();
    bool ApplyPending();
    void Drop();
    bool CallFrameActions(const std::shared_ptr<Timeline>& timeline, std::optional<int> frame);

    // Destroyed in reverse: the timelines before the stage before the movie.
    std::unique_ptr<Movie> movie_;
    std::unique_ptr<Stage> stage_;
    std::shared_ptr<Timeline> root_;
    ActionCallbacks callbacks_;
    std::optional<Color> backgroundOverride_;
    std::vector<std::pair<std::string, std::string>> startVariables_;
    bool loop_ = true;
    int running_ = 0;  // action runs in progress, nested through callbacks
    std::unique_ptr<Movie> pending_;
    bool pendingUnload_ = false;
};

} // namespace swf
