// A playing timeline: the root's or a sprite instance's. It holds the display
// list (what is placed at each depth), the playhead and the timeline's
// variables, and it queues the action blocks of the frames it enters for the
// player to run.
#pragma once

#include "control/action_value.h"
#include "control/movie.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace swf {

class Timeline;

// Sprite instances nest at most this deep, and at most this many live at once,
// whose timelines hold at most kMaxInstanceCommands display commands in all (what
// their ticks may replay); a placement past any of them shows nothing.
inline constexpr int kMaxSpriteNesting = 32;
inline constexpr std::size_t kMaxSpriteInstances = 10000;
inline constexpr std::size_t kMaxInstanceCommands = 1u << 18;

struct QueuedActions {
    std::weak_ptr<Timeline> target;
    ActionBlock block;
};

// What one player's timelines share.
struct Stage {
    explicit Stage(const Movie& m) : movie(m) {}
    const Movie& movie;
    Timeline* root = nullptr;
    std::deque<QueuedActions> queue;
    std::size_t instances = 0;
    std::size_t instanceCommands = 0;
    std::size_t work = 0;  // display commands applied, for the action budget
    double clockMs = 0;    // movie time, moved on by the player's ticks
    std::uint32_t random = 1;
    std::set<std::uint16_t> initActionsRun;
    std::vector<std::unique_ptr<Object>> objects;
};

// One depth of a display list.
struct DisplayObject {
    std::uint16_t characterId = 0;
    const Character* character = nullptr;
    Matrix matrix;
    ColorTransform colorTransform;
    std::uint16_t ratio = 0;
    std::string name;
    std::uint16_t clipDepth = 0;  // recorded; masks are not applied yet
    bool visible = true;
    int placedAt = 0;  // the frame that began this instance; a goto keeps it only if that agrees
    std::shared_ptr<Timeline> sprite;
};

using DisplayList = std::map<std::uint16_t, DisplayObject>;

class Timeline : public std::enable_shared_from_this<Timeline> {
public:
    // A timeline at its first frame, whose actions are queued.
    static std::shared_ptr<Timeline> Create(Stage& stage, const TimelineDefinition& definition,
                                            std::weak_ptr<Timeline> parent, std::uint16_t depth, int level);
    ~Timeline();
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;

    int CurrentFrame() const { return current_; }  // 0-based
    int TotalFrames() const { return static_cast<int>(definition_.frames.size()); }
    bool Playing() const { return playing_; }
    void SetPlaying(bool playing) { playing_ = playing; }

    // Shows the frame (clamped to the timeline), queueing its actions; going
    // back rebuilds the display list from the first frame. The same frame is
    // left alone.
    void GotoFrame(int frame);
    bool GotoLabel(const std::string& label);
    void NextFrame();  // and stop
    void PrevFrame();  // and stop
    // The label of the current frame or the nearest before it.
    std::string CurrentLabel() const;

    // One tick: the children step first, then this timeline moves on if it
    // plays; at its end it goes back to the first frame when loop is set and
    // stops otherwise. Sprites always loop.
    void Step(bool loop);

    const TimelineDefinition& Definition() const { return definition_; }
    const DisplayList& Objects() const { return list_; }
    DisplayObject* Placement();  // this sprite's entry in its parent's list
    std::shared_ptr<Timeline> Parent() const { return parent_.lock(); }
    std::shared_ptr<Timeline> FindChild(std::string_view name) const;
    std::string Name();        // the instance name of its placement
    std::string SlashPath();  // "/a/b", "/" for the root
    std::string DotPath();    // "_level0.a.b"
    Variables& Vars() { return vars_; }
    Stage& GetStage() { return stage_; }

private:
    Timeline(Stage& stage, const TimelineDefinition& definition, std::weak_ptr<Timeline> parent,
             std::uint16_t depth, int level);
    void Enter(int frame);
    void Apply(const Frame& frame, int index);
    void Rebuild(int frame);
    void StartSprites();
    void QueueActions(int frame);
    std::size_t Weight() const;

    Stage& stage_;
    const TimelineDefinition& definition_;
    std::weak_ptr<Timeline> parent_;
    std::uint16_t depth_ = 0;
    int level_ = 0;
    int current_ = -1;
    bool playing_ = true;
    DisplayList list_;
    Variables vars_;
};

} // namespace swf
