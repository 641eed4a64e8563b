/*
 * Moves a timeline's playhead. Entering a frame applies that frame's place and remove commands to
 * the display list, or replays them from frame 0 when the playhead goes back. It then starts
 * sprite instances for newly placed sprite characters and queues the frame's action blocks on the
 * shared Stage. Each Timeline adds itself to the stage's instance and command totals for as long
 * as it lives, and StartSprites checks those totals before creating children. Name and path
 * lookups find this timeline through the parent's display list entry at its own depth.
 */
#include "control/timeline.h"

#include <algorithm>

namespace swf {

namespace {

// Applies a place command to a display list without starting sprites. True when
// a new instance began at the depth (its sprite, if any, is still to start).
bool ApplyPlace(DisplayList& list, const PlaceCommand& place, int frame, const Movie& movie)
{
    auto it = list.find(place.depth);
    bool fresh = false;
    // A new instance begins when a character is given and the command is not a move, or nothing
    // sits at the depth, or a different character sits there. A move with the same character only
    // updates the fields below.
    if (place.characterId && (!place.move || it == list.end() || it->second.characterId != *place.characterId)) {
        const Character* character = movie.Find(*place.characterId);
        if (!character)
            return false;  // nothing of that number was defined; the place is ignored
        DisplayObject object;
        if (place.move && it != list.end()) {
            // A new character at the depth keeps the old one's placement.
            object = std::move(it->second);
            // The old sprite timeline is dropped so that StartSprites creates one for the new
            // character.
            object.sprite.reset();
        }
        object.characterId = *place.characterId;
        object.character = character;
        object.placedAt = frame;
        list[place.depth] = std::move(object);
        // Looked up again because `it` may have been end() before the insertion.
        it = list.find(place.depth);
        fresh = true;
    } else if (it == list.end() || !place.move) {
        return false;
    }
    DisplayObject& object = it->second;
    // Only the fields the command carries overwrite the object's. A replaced character keeps the
    // old values of the rest, and a brand-new instance keeps the defaults.
    if (place.matrix)
        object.matrix = *place.matrix;
    if (place.colorTransform)
        object.colorTransform = *place.colorTransform;
    if (place.ratio)
        object.ratio = *place.ratio;
    if (place.name)
        object.name = *place.name;
    if (place.clipDepth)
        object.clipDepth = *place.clipDepth;
    if (place.visible)
        object.visible = *place.visible;
    return fresh;
}

// ApplyPlace's result is ignored here, because StartSprites later finds every sprite entry that
// has no timeline yet.
void ApplyCommands(DisplayList& list, const Frame& frame, int index, const Movie& movie, std::size_t& work)
{
    // Every frame costs at least one unit, even with no commands, so replaying long empty
    // stretches still counts against the budget.
    work += frame.commands.size() + 1;
    for (const DisplayCommand& command : frame.commands) {
        // Any command that is not a place is treated as a remove. Erasing a depth that holds
        // nothing does nothing; erasing a sprite's entry releases the list's shared pointer to its
        // timeline.
        if (const auto* place = std::get_if<PlaceCommand>(&command))
            ApplyPlace(list, *place, index, movie);
        else
            list.erase(std::get<RemoveCommand>(command).depth);
    }
}

} // namespace

std::shared_ptr<Timeline> Timeline::Create(Stage& stage, const TimelineDefinition& definition,
                                           std::weak_ptr<Timeline> parent, std::uint16_t depth, int level)
{
    // The constructor is private, so `new` is used here. Enter runs only after the shared_ptr owns
    // the object, because QueueActions and StartSprites call weak_from_this.
    std::shared_ptr<Timeline> timeline(new Timeline(stage, definition, std::move(parent), depth, level));
    timeline->Enter(0);
    return timeline;
}

Timeline::Timeline(Stage& stage, const TimelineDefinition& definition, std::weak_ptr<Timeline> parent,
                   std::uint16_t depth, int level)
    : stage_(stage), definition_(definition), parent_(std::move(parent)), depth_(depth), level_(level)
{
    // The destructor subtracts the same Weight, since definition_ and level_ never change after
    // construction.
    ++stage_.instances;
    stage_.instanceCommands += Weight();
}

Timeline::~Timeline()
{
    --stage_.instances;
    stage_.instanceCommands -= Weight();
}

// What a sprite instance adds to the stage's commands; the root is the movie's own.
std::size_t Timeline::Weight() const
{
    return level_ > 0 ? definition_.commandCount : 0;
}

void Timeline::QueueActions(int frame)
{
    const Frame& f = definition_.frames[frame];
    for (const InitAction& init : f.initActions)
        if (stage_.initActionsRun.insert(init.spriteId).second)
            stage_.queue.push_back({weak_from_this(), init.actions});
    for (const ActionBlock& block : f.actions)
        stage_.queue.push_back({weak_from_this(), block});
}

// Starts the sprite instances that a change of the display list began.
void Timeline::StartSprites()
{
    for (auto& [depth, object] : list_) {
        const auto* sprite = std::get_if<SpriteDefinition>(object.character);
        if (!sprite || object.sprite)
            continue;
        // For example, a child of a timeline at level 31 would be at level 32, so it is skipped. A
        // skipped entry keeps a null sprite and is tried again on each later Enter.
        if (level_ + 1 >= kMaxSpriteNesting || stage_.instances >= kMaxSpriteInstances ||
            stage_.instanceCommands + sprite->timeline.commandCount > kMaxInstanceCommands)
            continue;
        // The child registers itself in the stage totals and enters its own frame 0 inside Create,
        // which may start grandchildren before the next depth here is checked.
        object.sprite = Create(stage_, sprite->timeline, weak_from_this(), depth, level_ + 1);
    }
}

void Timeline::Apply(const Frame& frame, int index)
{
    ApplyCommands(list_, frame, index, stage_.movie, stage_.work);
}

void Timeline::Rebuild(int frame)
{
    DisplayList rebuilt;
    // Frames 0..frame are replayed into an empty list, and the replay is charged to stage_.work
    // like any other command.
    for (int i = 0; i <= frame; ++i)
        ApplyCommands(rebuilt, definition_.frames[i], i, stage_.movie, stage_.work);
    // An instance that began at the same frame with the same character lives on.
    for (auto& [depth, object] : rebuilt) {
        // For example, a sprite placed at frame 3 survives a goto from frame 10 back to frame 5,
        // because the replay places it again at frame 3. A goto back to frame 2 has no entry at
        // that depth, so the old instance is released when list_ is replaced.
        auto old = list_.find(depth);
        if (old != list_.end() && old->second.characterId == object.characterId &&
            old->second.placedAt == object.placedAt)
            object.sprite = std::move(old->second.sprite);
    }
    list_ = std::move(rebuilt);
}

// Shows a frame and queues its actions. Skipped frames queue only their init
// actions, which define what later frames use.
void Timeline::Enter(int frame)
{
    // current_ is -1 only on the first Enter from Create, which builds the list from frame 0.
    if (frame < current_ || current_ < 0) {
        Rebuild(frame);
    } else {
        for (int i = current_ + 1; i <= frame; ++i) {
            Apply(definition_.frames[i], i);
            // Intermediate frames queue only their init actions. The target frame's actions are
            // queued by QueueActions below.
            if (i < frame)
                for (const InitAction& init : definition_.frames[i].initActions)
                    if (stage_.initActionsRun.insert(init.spriteId).second)
                        stage_.queue.push_back({weak_from_this(), init.actions});
        }
    }
    current_ = frame;
    StartSprites();
    QueueActions(frame);
}

void Timeline::GotoFrame(int frame)
{
    // For example, frame 99 on a 10-frame timeline becomes 9.
    frame = std::clamp(frame, 0, TotalFrames() - 1);
    // Going to the current frame neither rebuilds nor queues actions.
    if (frame != current_)
        Enter(frame);
}

bool Timeline::GotoLabel(const std::string& label)
{
    std::optional<int> frame = definition_.FindLabel(label);
    if (!frame)
        return false;
    GotoFrame(*frame);
    return true;
}

void Timeline::NextFrame()
{
    // On the last frame the clamp keeps the same frame, so nothing is entered, but playback still
    // stops.
    GotoFrame(current_ + 1);
    playing_ = false;
}

void Timeline::PrevFrame()
{
    GotoFrame(current_ - 1);
    playing_ = false;
}

std::string Timeline::CurrentLabel() const
{
    // Walks back to frame 0, returning an empty string when no frame up to here has a label.
    for (int i = current_; i >= 0; --i)
        if (!definition_.frames[i].label.empty())
            return definition_.frames[i].label;
    return {};
}

void Timeline::Step(bool loop)
{
    // Shared pointers are collected first, so each child stays owned while it steps.
    std::vector<std::shared_ptr<Timeline>> children;
    for (auto& [depth, object] : list_)
        if (object.sprite)
            children.push_back(object.sprite);
    for (const auto& child : children)
        child->Step(true);
    // Children step even when this timeline is stopped.
    if (!playing_)
        return;
    if (current_ + 1 < TotalFrames())
        Enter(current_ + 1);
    else if (TotalFrames() == 1)
        return;  // a single frame is not entered again
    else if (loop)
        Enter(0);
    else
        playing_ = false;
}

DisplayObject* Timeline::Placement()
{
    std::shared_ptr<Timeline> parent = parent_.lock();
    if (!parent)
        return nullptr;
    auto it = parent->list_.find(depth_);
    // The entry at depth_ may since have been replaced by another instance, so it must point back
    // to this timeline.
    if (it == parent->list_.end() || it->second.sprite.get() != this)
        return nullptr;
    return &it->second;
}

std::shared_ptr<Timeline> Timeline::FindChild(std::string_view name) const
{
    stage_.work += list_.size();  // a path walk is paid for like the commands it may pass
    for (const auto& [depth, object] : list_)
        if (object.sprite && !object.name.empty() && EqualsNoCase(object.name, name))
            return object.sprite;
    return nullptr;
}

std::string Timeline::Name()
{
    DisplayObject* placement = Placement();
    return placement ? placement->name : std::string();
}

std::string Timeline::SlashPath()
{
    std::shared_ptr<Timeline> parent = parent_.lock();
    if (!parent)
        return "/";
    // For example, the root gives "/", its child a gives "/a", and a's child b gives "/a/b".
    std::string up = parent->SlashPath();
    return (up == "/" ? up : up + "/") + Name();
}

std::string Timeline::DotPath()
{
    std::shared_ptr<Timeline> parent = parent_.lock();
    if (!parent)
        return "_level0";
    // An unnamed placement contributes an empty segment, as in "_level0.".
    return parent->DotPath() + "." + Name();
}

} // namespace swf
