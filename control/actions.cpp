/*
 * Interprets a block of SWF action bytes against a timeline. RunActions builds an Interpreter for
 * the target, and Run decodes one action at a time: a code byte, plus a 16-bit length and payload
 * for codes from 0x80, then a switch that works on a value stack, four registers, a constant pool
 * and the current target. Each action spends one unit of the shared budget and then any work it
 * charged to the stage. Run stops when the budget is spent, a stack, text or object limit is hit,
 * a jump leaves the block, or the bytes end. Frame calls run nested interpreters that share the
 * same budget.
 */
#include "control/actions.h"

#include "control/action_value.h"
#include "control/clip_properties.h"
#include "control/swf_stream.h"
#include "control/target_path.h"
#include "control/timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace swf {

namespace {

// Only codes from 0x80 carry a length and payload, and Run reads these before dispatch.
enum ActionCode : std::uint8_t {
    kEnd = 0x00, kNextFrame = 0x04, kPrevFrame = 0x05, kPlay = 0x06, kStop = 0x07,
    kAdd = 0x0A, kSubtract = 0x0B, kMultiply = 0x0C, kDivide = 0x0D, kEquals = 0x0E, kLess = 0x0F,
    kAnd = 0x10, kOr = 0x11, kNot = 0x12, kStringEquals = 0x13, kStringLength = 0x14,
    kStringExtract = 0x15, kPop = 0x17, kToInteger = 0x18, kGetVariable = 0x1C, kSetVariable = 0x1D,
    kSetTarget2 = 0x20, kStringAdd = 0x21, kGetProperty = 0x22, kSetProperty = 0x23,
    kCloneSprite = 0x24, kRemoveSprite = 0x25, kTrace = 0x26, kStartDrag = 0x27, kStringLess = 0x29,
    kRandomNumber = 0x30, kMBStringLength = 0x31, kCharToAscii = 0x32, kAsciiToChar = 0x33,
    kGetTime = 0x34, kMBStringExtract = 0x35, kMBCharToAscii = 0x36, kMBAsciiToChar = 0x37,
    kDefineLocal = 0x3C, kModulo = 0x3F, kNewObject = 0x40, kDefineLocal2 = 0x41, kInitArray = 0x42,
    kInitObject = 0x43, kTypeOf = 0x44, kAdd2 = 0x47, kLess2 = 0x48, kEquals2 = 0x49, kToNumber = 0x4A,
    kToString = 0x4B, kPushDuplicate = 0x4C, kStackSwap = 0x4D, kGetMember = 0x4E, kSetMember = 0x4F,
    kIncrement = 0x50, kDecrement = 0x51, kBitAnd = 0x60, kBitOr = 0x61, kBitXor = 0x62,
    kBitLShift = 0x63, kBitRShift = 0x64, kBitURShift = 0x65, kStrictEquals = 0x66, kGreater = 0x67,
    kStringGreater = 0x68,
    kGotoFrame = 0x81, kGetUrl = 0x83, kStoreRegister = 0x87, kConstantPool = 0x88,
    kWaitForFrame = 0x8A, kSetTarget = 0x8B, kGoToLabel = 0x8C, kWaitForFrame2 = 0x8D, kPush = 0x96,
    kJump = 0x99, kGetUrl2 = 0x9A, kIf = 0x9D, kCall = 0x9E, kGotoFrame2 = 0x9F,
};

constexpr int kRegisters = 4;

// Wraps modulo 2^32 after truncation, as the bitwise actions need: 4294967297 gives 1, -1 gives
// -1, 3000000000 gives -1294967296, and NaN or an infinity gives 0.
std::int32_t ToInt32(double d)
{
    if (!std::isfinite(d))
        return 0;
    double m = std::fmod(std::trunc(d), 4294967296.0);
    if (m < 0)
        m += 4294967296.0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(m));
}

class Interpreter {
public:
    // target must be non-null because its stage supplies the version. budget is the caller's
    // counter and is decremented in place; nesting counts CallFrame levels.
    Interpreter(const std::shared_ptr<Timeline>& target, const ActionCallbacks& callbacks, std::size_t& budget,
                int nesting)
        : original_(target), target_(target), callbacks_(callbacks), budget_(budget), nesting_(nesting),
          version_(target->GetStage().movie.version)
    {
    }

    ActionEnd Run(ByteView code);

private:
    Value Pop()
    {
        // An empty stack yields undefined, so an action with too few operands still runs, using
        // undefined for the missing ones.
        if (stack_.empty())
            return Value::Undefined();
        Value v = std::move(stack_.back());
        stack_.pop_back();
        return v;
    }
    void Push(Value v)
    {
        // Every string handled was pushed once: its length is paid for here.
        original_->GetStage().work += v.text.size() / 64;
        // At the stack cap the value is dropped and limit_ is set, and Run ends with kLimit after
        // the current action. The work above is charged even for a dropped value.
        if (stack_.size() >= kMaxActionStack) {
            limit_ = true;
            return;
        }
        stack_.push_back(std::move(v));
    }
    void PushText(std::string text)
    {
        if (text.size() > kMaxActionText) {
            limit_ = true;
            return;
        }
        Push(Value::String(std::move(text)));
    }
    // Before version 5, comparisons and logic push 0 or 1 as numbers; from 5 on they push
    // booleans.
    void PushTruth(bool b) { Push(version_ >= 5 ? Value::Boolean(b) : Value::Number(b)); }
    double Number(const Value& v) const { return ToNumber(v, version_); }
    std::string Text(const Value& v) const { return ToString(v, version_); }
    bool Truth(const Value& v) const { return ToBoolean(v, version_); }

    void Arithmetic(std::uint8_t op);
    void Compare(std::uint8_t op);
    bool LooseEquals(const Value& a, const Value& b) const;
    void PushRecord(ByteView payload);
    void Url(const std::string& url, const std::string& target);
    void SetTarget(const Value& target);
    void GotoFrame2(const Value& frame, bool play, int bias);
    void CallFrame(const Value& frame);
    Object* NewObject();
    Value GetMember(const Value& object, const std::string& name);
    void SetMember(const Value& object, const std::string& name, Value value);

    std::shared_ptr<Timeline> original_;
    std::shared_ptr<Timeline> target_;  // null after SetTarget names nothing: frame actions then do nothing
    const ActionCallbacks& callbacks_;
    // Shared by reference with every nested interpreter, so frame calls spend from the same
    // budget.
    std::size_t& budget_;
    int nesting_;
    int version_;
    std::vector<Value> stack_;
    // Replaced by each ConstantPool action; Push records of types 8 and 9 index into it.
    std::vector<std::string> pool_;
    Value registers_[kRegisters];
    bool limit_ = false;
};

void Interpreter::Arithmetic(std::uint8_t op)
{
    // b is popped first, so a is the deeper operand: pushing 7 and then 2 and subtracting gives 5.
    double b = Number(Pop()), a = Number(Pop());
    switch (op) {
    case kAdd: Push(Value::Number(a + b)); break;
    case kSubtract: Push(Value::Number(a - b)); break;
    case kMultiply: Push(Value::Number(a * b)); break;
    case kDivide:
        // Before version 5, dividing by zero pushes the text "#ERROR#" instead of an infinity or
        // NaN.
        if (b == 0 && version_ < 5)
            Push(Value::String("#ERROR#"));
        else
            Push(Value::Number(a / b));
        break;
    case kModulo: Push(Value::Number(std::fmod(a, b))); break;
    case kBitAnd: Push(Value::Number(ToInt32(a) & ToInt32(b))); break;
    case kBitOr: Push(Value::Number(ToInt32(a) | ToInt32(b))); break;
    case kBitXor: Push(Value::Number(ToInt32(a) ^ ToInt32(b))); break;
    // Shift counts keep only their low 5 bits, so a shift by 33 acts as a shift by 1. The left
    // shift runs on the unsigned value so that bits reaching the sign bit are defined.
    case kBitLShift:
        Push(Value::Number(static_cast<std::int32_t>(static_cast<std::uint32_t>(ToInt32(a)) << (ToInt32(b) & 31))));
        break;
    case kBitRShift: Push(Value::Number(ToInt32(a) >> (ToInt32(b) & 31))); break;
    // An unsigned shift of -1 by 0 gives 4294967295.
    case kBitURShift: Push(Value::Number(static_cast<std::uint32_t>(ToInt32(a)) >> (ToInt32(b) & 31))); break;
    default: break;
    }
}

bool Interpreter::LooseEquals(const Value& a, const Value& b) const
{
    using K = Value::Kind;
    auto nullish = [](const Value& v) { return v.kind == K::kUndefined || v.kind == K::kNull; };
    // Undefined and null equal each other and nothing else.
    if (nullish(a) || nullish(b))
        return nullish(a) && nullish(b);
    if (a.kind == b.kind) {
        switch (a.kind) {
        case K::kBoolean:
        // Values of the same kind compare directly, and NaN never equals NaN. Clips compare by the
        // timeline they still point at, so two expired clips are equal.
        case K::kNumber: return a.number == b.number;
        case K::kString: return a.text == b.text;
        case K::kClip: return a.clip.lock() == b.clip.lock();
        case K::kObject: return a.object == b.object;
        default: return true;
        }
    }
    bool aNumeric = a.kind == K::kNumber || a.kind == K::kBoolean;
    bool bNumeric = b.kind == K::kNumber || b.kind == K::kBoolean;
    // Numbers, booleans and text in any mix compare as numbers under the movie's version: "10"
    // equals 10, and true equals 1.
    if ((aNumeric && b.kind == K::kString) || (a.kind == K::kString && bNumeric) || (aNumeric && bNumeric))
        return Number(a) == Number(b);
    // A clip against text or an object compares as text: the clip's dot path against the other
    // value's ToString.
    if (a.kind == K::kClip || b.kind == K::kClip)
        return Text(a) == Text(b);
    // Any other mix, such as an object against a number, is unequal.
    return false;
}

void Interpreter::Compare(std::uint8_t op)
{
    Value b = Pop(), a = Pop();
    switch (op) {
    // These older comparisons convert both sides first: to numbers for Equals and Less, and to
    // text for the string ones, which compare bytewise.
    case kEquals: PushTruth(Number(a) == Number(b)); break;
    case kLess: PushTruth(Number(a) < Number(b)); break;
    case kStringEquals: PushTruth(Text(a) == Text(b)); break;
    case kStringLess: PushTruth(Text(a) < Text(b)); break;
    case kStringGreater: PushTruth(Text(a) > Text(b)); break;
    case kEquals2: Push(Value::Boolean(LooseEquals(a, b))); break;
    case kStrictEquals:
        // Strict equality also needs the same kind, so 1 and "1", or true and 1, are unequal.
        Push(Value::Boolean((a.kind == b.kind || (a.kind == Value::Kind::kNumber && b.kind == Value::Kind::kNumber)) &&
                            LooseEquals(a, b)));
        break;
    case kLess2:
    case kGreater: {
        // Greater is Less2 with the operands swapped: a > b becomes b < a.
        if (op == kGreater)
            std::swap(a, b);
        if (a.kind == Value::Kind::kString && b.kind == Value::Kind::kString) {
            Push(Value::Boolean(a.text < b.text));
            break;
        }
        double x = Number(a), y = Number(b);
        // A NaN on either side pushes undefined, not false.
        if (std::isnan(x) || std::isnan(y))
            Push(Value::Undefined());
        else
            Push(Value::Boolean(x < y));
        break;
    }
    default: break;
    }
}

void Interpreter::PushRecord(ByteView payload)
{
    SwfStream in(payload);
    // One Push record holds several typed values in a row. Each is pushed in order until the
    // payload ends, a read fails or a limit is hit.
    while (!in.AtEnd() && !in.Failed() && !limit_) {
        std::uint8_t type = in.U8();
        Value v;
        switch (type) {
        case 0: v = Value::String(in.String()); break;
        case 1: v = Value::Number(in.F32()); break;
        case 2: v = Value::Null(); break;
        case 3: v = Value::Undefined(); break;
        case 4: {
            std::uint8_t r = in.U8();
            // Register numbers of 4 or more, and pool indexes past the pool's end, push undefined.
            v = r < kRegisters ? registers_[r] : Value::Undefined();
            break;
        }
        case 5: v = Value::Boolean(in.U8() != 0); break;
        case 6: v = Value::Number(in.F64Swapped()); break;
        // Type 7 is a 32-bit value read as a signed integer.
        case 7: v = Value::Number(static_cast<std::int32_t>(in.U32())); break;
        case 8:
        case 9: {
            std::size_t index = type == 8 ? in.U8() : in.U16();
            v = index < pool_.size() ? Value::String(pool_[index]) : Value::Undefined();
            break;
        }
        default:
            return;  // an unknown type leaves the rest of the record unreadable
        }
        // A value cut off by the payload's end is not pushed; the values before it stay pushed.
        if (in.Failed())
            return;
        Push(std::move(v));
    }
}

void Interpreter::Url(const std::string& url, const std::string& target)
{
    static constexpr std::string_view kPrefix = "FSCommand:";
    // The prefix is matched without regard to case, so "fscommand:quit" passes "quit" to
    // fsCommand. If the callback is absent, the request is dropped.
    if (StartsWithNoCase(url, kPrefix)) {
        if (callbacks_.fsCommand)
            callbacks_.fsCommand(url.substr(kPrefix.size()), target);
    } else if (callbacks_.getUrl) {
        callbacks_.getUrl(url, target);
    }
}

void Interpreter::SetTarget(const Value& target)
{
    if (target.kind == Value::Kind::kClip) {
        // A clip value is taken as it is, and an expired one leaves no target.
        target_ = target.clip.lock();
        return;
    }
    std::string path = Text(target);
    // Empty text returns to the original target. Any other path is resolved from the original
    // target, not from the current one.
    target_ = path.empty() ? original_ : ResolveTarget(original_, path);
}

void Interpreter::GotoFrame2(const Value& frame, bool play, int bias)
{
    std::shared_ptr<Timeline> timeline = target_;
    if (!timeline)
        return;
    if (frame.kind == Value::Kind::kString) {
        std::string text = frame.text;
        // Text such as "/a/b:3" names a clip and a frame: the path before the last colon is
        // resolved from the current target, and the rest is the frame.
        std::size_t colon = text.rfind(':');
        if (colon != std::string::npos) {
            timeline = ResolveTarget(timeline, std::string_view(text).substr(0, colon));
            text = text.substr(colon + 1);
        }
        if (!timeline)
            return;
        // The frame text is read with version 5 rules, so text that is not a number, blank text
        // included, is taken as a label.
        double n = ToNumber(Value::String(text), 5);
        if (std::isnan(n)) {
            // An unknown label also leaves the playing state unchanged.
            if (!timeline->GotoLabel(text))
                return;
        } else {
            // Frame numbers are 1-based, so frame 3 with no bias goes to index 2. The clamp keeps
            // the int conversion in range, and the bias from the payload is added afterwards.
            timeline->GotoFrame(static_cast<int>(std::clamp(n, -1.0, 65536.0)) - 1 + bias);
        }
    } else {
        double n = Number(frame);
        if (std::isnan(n))
            return;
        timeline->GotoFrame(static_cast<int>(std::clamp(n, -1.0, 65536.0)) - 1 + bias);
    }
    timeline->SetPlaying(play);
}

void Interpreter::CallFrame(const Value& frame)
{
    // Calls that would go deeper than kMaxCallNesting levels are ignored.
    if (!target_ || nesting_ + 1 >= kMaxCallNesting)
        return;
    const TimelineDefinition& definition = target_->Definition();
    std::optional<int> index;
    // Non-numeric text is a label; anything else is a 1-based frame number that must lie within
    // the frames.
    if (frame.kind == Value::Kind::kString && std::isnan(ToNumber(frame, 5))) {
        index = definition.FindLabel(frame.text);
    } else {
        double n = Number(frame);
        if (n >= 1 && n <= static_cast<double>(definition.frames.size()))
            index = static_cast<int>(n) - 1;
    }
    if (!index)
        return;
    // Each block of the frame runs in its own interpreter, so its stack, registers, pool and
    // target changes do not come back, and its result is ignored. It still spends the shared
    // budget.
    for (const ActionBlock& block : definition.frames[*index].actions) {
        Interpreter nested(target_, callbacks_, budget_, nesting_ + 1);
        nested.Run(*block);
    }
}

Object* Interpreter::NewObject()
{
    auto& objects = original_->GetStage().objects;
    // The stage owns every object. At kMaxScriptObjects no object is made and limit_ is set.
    if (objects.size() >= kMaxScriptObjects) {
        limit_ = true;
        return nullptr;
    }
    objects.push_back(std::make_unique<Object>());
    return objects.back().get();
}

Value Interpreter::GetMember(const Value& object, const std::string& name)
{
    if (object.kind == Value::Kind::kClip) {
        if (std::shared_ptr<Timeline> clip = object.clip.lock())
            return ReadMember(clip, name);
    } else if (object.kind == Value::Kind::kObject) {
        // A missing member gives undefined.
        auto it = object.object->members.find(name);
        if (it != object.object->members.end())
            return it->second;
    } else if (object.kind == Value::Kind::kString && name == "length") {
        // The length of text counts bytes.
        return Value::Number(static_cast<double>(object.text.size()));
    }
    return Value::Undefined();
}

void Interpreter::SetMember(const Value& object, const std::string& name, Value value)
{
    // Members set on anything other than a live clip or an object are dropped.
    if (object.kind == Value::Kind::kClip) {
        if (std::shared_ptr<Timeline> clip = object.clip.lock())
            SetVariable(clip, name, std::move(value));
    } else if (object.kind == Value::Kind::kObject) {
        object.object->members[name] = std::move(value);
    }
}

ActionEnd Interpreter::Run(ByteView code)
{
    Stage& stage = original_->GetStage();
    std::size_t pc = 0;
    int skip = 0;  // actions WaitForFrame still steps over
    while (pc < code.size()) {
        // The budget is checked before each action, so the action that spends the last unit still
        // completes.
        if (budget_ == 0)
            return ActionEnd::kBudgetSpent;
        --budget_;
        const std::size_t workBefore = stage.work;
        std::uint8_t op = code[pc++];
        if (op == kEnd)
            return ActionEnd::kFinished;
        ByteView payload;
        if (op >= 0x80) {
            if (code.size() - pc < 2)
                return ActionEnd::kFinished;
            // The length is little-endian. A header or payload cut short by the block's end
            // finishes the run quietly.
            std::size_t length = ReadU16LE(code.data() + pc);
            pc += 2;
            if (length > code.size() - pc)
                return ActionEnd::kFinished;
            payload = code.subspan(pc, length);
            // pc now points past the payload, so jump offsets count from the end of the jump
            // action.
            pc += length;
        }
        // Skipped actions are still decoded for their length and still cost one budget unit each;
        // an End inside the skipped run still ends the block.
        if (skip > 0) {
            --skip;
            continue;
        }
        SwfStream in(payload);
        switch (op) {
        // Every action that acts on a timeline does nothing while there is no target.
        case kNextFrame: if (target_) target_->NextFrame(); break;
        case kPrevFrame: if (target_) target_->PrevFrame(); break;
        case kPlay: if (target_) target_->SetPlaying(true); break;
        case kStop: if (target_) target_->SetPlaying(false); break;
        case kAdd: case kSubtract: case kMultiply: case kDivide: case kModulo:
        case kBitAnd: case kBitOr: case kBitXor: case kBitLShift: case kBitRShift: case kBitURShift:
            Arithmetic(op);
            break;
        case kEquals: case kLess: case kStringEquals: case kStringLess: case kStringGreater:
        case kEquals2: case kStrictEquals: case kLess2: case kGreater:
            Compare(op);
            break;
        case kAnd: { bool b = Truth(Pop()), a = Truth(Pop()); PushTruth(a && b); break; }
        case kOr: { bool b = Truth(Pop()), a = Truth(Pop()); PushTruth(a || b); break; }
        case kNot: PushTruth(!Truth(Pop())); break;
        case kStringLength:
        case kMBStringLength: Push(Value::Number(static_cast<double>(Text(Pop()).size()))); break;
        case kStringExtract:
        case kMBStringExtract: {
            double count = Number(Pop()), index = Number(Pop());
            std::string text = Text(Pop());
            // Pops count, then index, then text. The index is 1-based, so "hello", 2, 3 gives
            // "ell". An index below 1 or NaN starts at the beginning, a negative or NaN count
            // takes the rest, and the 1e9 caps keep the conversions in range. The multibyte forms
            // count bytes too.
            std::size_t from = std::isnan(index) || index < 1 ? 0 : static_cast<std::size_t>(std::min(index - 1, 1e9));
            std::size_t n = std::isnan(count) || count < 0 ? text.size() : static_cast<std::size_t>(std::min(count, 1e9));
            PushText(from < text.size() ? text.substr(from, n) : std::string());
            break;
        }
        case kPop: Pop(); break;
        case kToInteger: {
            double d = Number(Pop());
            // Truncates toward zero, so -2.7 gives -2; NaN gives 0.
            Push(Value::Number(std::isnan(d) ? 0 : std::trunc(d)));
            break;
        }
        case kGetVariable: {
            std::string name = Text(Pop());
            // Without a target, every variable read gives undefined and every write is dropped.
            Push(target_ ? GetVariable(target_, name) : Value::Undefined());
            break;
        }
        case kSetVariable: {
            Value value = Pop();
            std::string name = Text(Pop());
            if (target_)
                SetVariable(target_, name, std::move(value));
            break;
        }
        case kSetTarget2: SetTarget(Pop()); break;
        case kStringAdd: {
            std::string b = Text(Pop()), a = Text(Pop());
            // A join over kMaxActionText sets limit_ and pushes nothing.
            if (a.size() + b.size() > kMaxActionText)
                limit_ = true;
            else
                Push(Value::String(a + b));
            break;
        }
        case kGetProperty: {
            double index = Number(Pop());
            // The clip path is popped after the index and resolved from the current target.
            // Property numbers must lie below kPropCount, and fractions are truncated.
            std::shared_ptr<Timeline> t = target_ ? ResolveTarget(target_, Text(Pop())) : nullptr;
            Push(t && index >= 0 && index < static_cast<double>(kPropCount) ? GetClipProperty(*t, static_cast<int>(index))
                                                        : Value::Undefined());
            break;
        }
        case kSetProperty: {
            Value value = Pop();
            double index = Number(Pop());
            std::shared_ptr<Timeline> t = target_ ? ResolveTarget(target_, Text(Pop())) : nullptr;
            if (t && index >= 0 && index < static_cast<double>(kPropCount))
                SetClipProperty(*t, static_cast<int>(index), value);
            break;
        }
        case kCloneSprite: Pop(); Pop(); Pop(); break;  // not supported: its operands are dropped
        case kRemoveSprite: Pop(); break;
        // The drag is not performed, but its operands are still popped: two values and a flag,
        // then four more when the flag is true, so the values below them are left in place.
        case kStartDrag:
            Pop();
            Pop();
            if (Truth(Pop())) {
                Pop(); Pop(); Pop(); Pop();
            }
            break;
        case kTrace: {
            std::string text = Text(Pop());
            if (callbacks_.trace)
                callbacks_.trace(text);
            break;
        }
        case kRandomNumber: {
            double max = Number(Pop());
            // The generator state lives on the stage, so the sequence continues across blocks and
            // interpreters.
            stage.random = stage.random * 1103515245u + 12345u;
            // A max below 1 gives 0. Otherwise max is capped at 1e15 and floored, and the result
            // is the floor of that times a fraction: the state shifted right by 8, over 2^24.
            double r = max >= 1 ? std::floor((stage.random >> 8) / 16777216.0 * std::floor(std::min(max, 1e15))) : 0;
            Push(Value::Number(r));
            break;
        }
        case kCharToAscii:
        case kMBCharToAscii: {
            std::string text = Text(Pop());
            // Takes the first byte, unsigned, and empty text gives 0. The multibyte forms also
            // read one byte.
            Push(Value::Number(text.empty() ? 0 : static_cast<std::uint8_t>(text[0])));
            break;
        }
        case kAsciiToChar:
        case kMBAsciiToChar: {
            // Only the low 8 bits count, so 321 gives "A".
            int code = ToInt32(Number(Pop())) & 0xFF;
            PushText(std::string(1, static_cast<char>(code)));
            break;
        }
        case kGetTime: Push(Value::Number(std::floor(stage.clockMs))); break;
        case kDefineLocal: {
            Value value = Pop();
            std::string name = Text(Pop());
            // Writes into the target's own variable table directly.
            if (target_)
                target_->Vars()[name] = std::move(value);
            break;
        }
        case kDefineLocal2: {
            std::string name = Text(Pop());
            // Creates the variable as undefined only if it is missing; an existing value is kept.
            if (target_ && !target_->Vars().contains(name))
                target_->Vars()[name] = Value::Undefined();
            break;
        }
        case kNewObject: {
            Pop();  // constructor name: every object is a plain one
            // The argument count comes next, and that many arguments are discarded, stopping early
            // if the stack empties.
            double count = Number(Pop());
            for (double i = 0; i < count && !stack_.empty(); ++i)
                Pop();
            if (Object* o = NewObject())
                Push(Value::ObjectRef(o));
            break;
        }
        case kInitArray: {
            double count = Number(Pop());
            Object* o = NewObject();
            std::size_t n = 0;
            // Elements are popped even when no object could be made, and the first one popped
            // becomes member "0". length is the number actually popped, which can be below count.
            for (; n < count && !stack_.empty(); ++n) {
                Value v = Pop();
                if (o)
                    o->members[NumberText(static_cast<double>(n))] = std::move(v);
            }
            if (o) {
                o->members["length"] = Value::Number(static_cast<double>(n));
                Push(Value::ObjectRef(o));
            }
            break;
        }
        case kInitObject: {
            double count = Number(Pop());
            Object* o = NewObject();
            // Each pair is a value above its name; a lone value left on the stack is not consumed.
            for (double i = 0; i < count && stack_.size() >= 2; ++i) {
                Value v = Pop();
                std::string name = Text(Pop());
                if (o)
                    o->members[name] = std::move(v);
            }
            if (o)
                Push(Value::ObjectRef(o));
            break;
        }
        case kTypeOf: {
            Value v = Pop();
            static const char* const kNames[] = {"undefined", "null", "boolean", "number", "string", "movieclip", "object"};
            // kNames must stay in the order of Value::Kind, because the kind indexes it.
            Push(Value::String(kNames[static_cast<int>(v.kind)]));
            break;
        }
        case kAdd2: {
            Value b = Pop(), a = Pop();
            // If either side is text, this is a join: 1 and "2" give "12". Otherwise both sides
            // are added as numbers, so true plus 1 gives 2.
            if (a.kind == Value::Kind::kString || b.kind == Value::Kind::kString) {
                std::string sa = Text(a), sb = Text(b);
                if (sa.size() + sb.size() > kMaxActionText)
                    limit_ = true;
                else
                    Push(Value::String(sa + sb));
            } else {
                Push(Value::Number(Number(a) + Number(b)));
            }
            break;
        }
        case kToNumber: Push(Value::Number(Number(Pop()))); break;
        case kToString: PushText(Text(Pop())); break;
        case kPushDuplicate: {
            Value v = Pop();
            // On an empty stack, both copies are undefined.
            Push(v);
            Push(std::move(v));
            break;
        }
        case kStackSwap: {
            Value b = Pop(), a = Pop();
            Push(std::move(b));
            Push(std::move(a));
            break;
        }
        case kGetMember: {
            // Pops the member name first, then the object below it.
            std::string name = Text(Pop());
            Value object = Pop();
            Push(GetMember(object, name));
            break;
        }
        case kSetMember: {
            Value value = Pop();
            std::string name = Text(Pop());
            Value object = Pop();
            SetMember(object, name, std::move(value));
            break;
        }
        case kIncrement: Push(Value::Number(Number(Pop()) + 1)); break;
        case kDecrement: Push(Value::Number(Number(Pop()) - 1)); break;
        case kGotoFrame: {
            std::uint16_t frame = in.U16();
            // The payload's frame index is passed as read, without the 1-based adjustment that
            // GotoFrame2 makes.
            if (!in.Failed() && target_)
                target_->GotoFrame(frame);
            break;
        }
        case kGetUrl: {
            std::string url = in.String();
            std::string target = in.String();
            if (!in.Failed())
                Url(url, target);
            break;
        }
        case kStoreRegister: {
            std::uint8_t r = in.U8();
            if (!in.Failed() && r < kRegisters)
                registers_[r] = stack_.empty() ? Value::Undefined() : stack_.back();
            break;
        }
        case kConstantPool: {
            // Each pool replaces the previous one, and strings read before a failure are kept.
            pool_.clear();
            std::uint16_t count = in.U16();
            for (std::uint16_t i = 0; i < count && !in.Failed(); ++i) {
                std::string s = in.String();
                if (!in.Failed())
                    pool_.push_back(std::move(s));
            }
            break;
        }
        case kWaitForFrame: {
            std::uint16_t frame = in.U16();
            std::uint8_t count = in.U8();
            // The next count actions are skipped only when the frame index is not below
            // TotalFrames.
            if (!in.Failed() && target_ && frame >= target_->TotalFrames())
                skip = count;
            break;
        }
        case kWaitForFrame2: {
            std::uint8_t count = in.U8();
            double frame = Number(Pop());
            // The frame comes from the stack; a NaN, negative or past-the-end frame skips the next
            // count actions.
            if (!in.Failed() && target_ && !(frame >= 0 && frame < target_->TotalFrames()))
                skip = count;
            break;
        }
        case kSetTarget: {
            std::string name = in.String();
            if (!in.Failed())
                SetTarget(Value::String(name));
            break;
        }
        case kGoToLabel: {
            std::string label = in.String();
            if (!in.Failed() && target_)
                target_->GotoLabel(label);
            break;
        }
        case kPush: PushRecord(payload); break;
        case kJump:
        case kIf: {
            // A cut-off offset does nothing, and for If the condition is left on the stack.
            std::int16_t offset = in.S16();
            if (in.Failed())
                break;
            if (op == kIf && !Truth(Pop()))
                break;
            std::int64_t to = static_cast<std::int64_t>(pc) + offset;
            // A target equal to the block's size is allowed and ends the run as finished; anything
            // outside the block returns kBadJump.
            if (to < 0 || to > static_cast<std::int64_t>(code.size()))
                return ActionEnd::kBadJump;
            pc = static_cast<std::size_t>(to);
            break;
        }
        case kGetUrl2: {
            // Pops the target first, then the URL below it; the payload is not read.
            std::string target = Text(Pop());
            std::string url = Text(Pop());
            Url(url, target);
            break;
        }
        case kCall: CallFrame(Pop()); break;
        case kGotoFrame2: {
            std::uint8_t flags = in.U8();
            // Flag bit 0 chooses play or stop, and bit 1 says a 16-bit bias follows, which is
            // added to the frame index.
            int bias = (flags & 0x02) ? in.U16() : 0;
            if (!in.Failed())
                GotoFrame2(Pop(), flags & 0x01, bias);
            break;
        }
        default:
            break;  // not supported: stepped over by its length
        }
        // A limit hit anywhere in the action ends the run right after that action.
        if (limit_)
            return ActionEnd::kLimit;
        std::size_t work = stage.work - workBefore;
        // Extra work charged during the action, such as long strings pushed, comes off the budget,
        // stopping at 0.
        budget_ = work >= budget_ ? 0 : budget_ - work;
    }
    return ActionEnd::kFinished;
}

} // namespace

ActionEnd RunActions(const std::shared_ptr<Timeline>& target, ByteView code, const ActionCallbacks& callbacks,
                     std::size_t& budget)
{
    // A null target spends no budget.
    if (!target)
        return ActionEnd::kFinished;
    Interpreter interpreter(target, callbacks, budget, 0);
    // budget is passed by reference, so the caller sees what remains.
    return interpreter.Run(code);
}

} // namespace swf
