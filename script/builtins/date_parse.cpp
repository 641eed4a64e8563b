// The date-string parser: a loose scan of numbers, words and signs in any
// order ("Tue, 10 Feb 2004 12:00 PM GMT+0100", "1/2/2004", "Jan 2 2004
// 10:20:30 GMT"), with parenthesised comments.
#include "script/builtins/date_calendar.h"
#include "script/builtins/date_text.h"

#include <cstdint>
#include <optional>

namespace zelph {
namespace {

enum class WordKind { kAm, kPm, kWeekDay, kMonth, kZone };

struct DateWord {
    const char* text;
    WordKind kind;
    int value;  // the month, or the zone's minutes west of Greenwich
};

// Searched from the last to the first, so that a prefix shared by several
// words takes the later one ("ju" is July, "ma" is May, "ut" is utc).
const DateWord kWords[] = {
    {"am", WordKind::kAm, 0},         {"pm", WordKind::kPm, 0},
    {"monday", WordKind::kWeekDay, 0}, {"tuesday", WordKind::kWeekDay, 0},
    {"wednesday", WordKind::kWeekDay, 0}, {"thursday", WordKind::kWeekDay, 0},
    {"friday", WordKind::kWeekDay, 0}, {"saturday", WordKind::kWeekDay, 0},
    {"sunday", WordKind::kWeekDay, 0}, {"january", WordKind::kMonth, 0},
    {"february", WordKind::kMonth, 1}, {"march", WordKind::kMonth, 2},
    {"april", WordKind::kMonth, 3},   {"may", WordKind::kMonth, 4},
    {"june", WordKind::kMonth, 5},    {"july", WordKind::kMonth, 6},
    {"august", WordKind::kMonth, 7},  {"september", WordKind::kMonth, 8},
    {"october", WordKind::kMonth, 9}, {"november", WordKind::kMonth, 10},
    {"december", WordKind::kMonth, 11}, {"gmt", WordKind::kZone, 0},
    {"ut", WordKind::kZone, 0},       {"utc", WordKind::kZone, 0},
    {"est", WordKind::kZone, 300},    {"edt", WordKind::kZone, 240},
    {"cst", WordKind::kZone, 360},    {"cdt", WordKind::kZone, 300},
    {"mst", WordKind::kZone, 420},    {"mdt", WordKind::kZone, 360},
    {"pst", WordKind::kZone, 480},    {"pdt", WordKind::kZone, 420},
};

constexpr std::int64_t kNoOffset = -1;
// Digit runs stop growing here; such numbers only make dates out of range.
constexpr std::int64_t kNumberCap = 2147483647;
constexpr int kEnd = -1;

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Blanks are the codes 0 to 32; codes above 127 count as blanks too.
bool IsBlank(int c)
{
    return (c >= 0 && c <= ' ') || c > 127;
}

int Fold(int c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// The last word of which the run is a prefix, case ignored.
const DateWord* FindWord(std::string_view run)
{
    for (std::size_t k = std::size(kWords); k-- > 0;) {
        std::string_view word = kWords[k].text;
        if (run.size() > word.size())
            continue;
        bool match = true;
        for (std::size_t j = 0; j < run.size() && match; ++j)
            match = Fold(static_cast<unsigned char>(run[j])) == word[j];
        if (match)
            return &kWords[k];
    }
    return nullptr;
}

class DateScanner {
public:
    explicit DateScanner(std::string_view text) : text_(text) {}

    std::optional<double> Run(double zoneMs)
    {
        if (text_.empty())
            return std::nullopt;
        while (pos_ < text_.size()) {
            if (!Step())
                return std::nullopt;
        }
        if (!year_ || !month_ || !day_)
            return std::nullopt;
        double t = MakeDate(static_cast<double>(*year_), static_cast<double>(*month_), static_cast<double>(*day_),
                            static_cast<double>(hour_.value_or(0)), static_cast<double>(minute_.value_or(0)),
                            static_cast<double>(second_.value_or(0)), 0);
        return t + (offset_ == kNoOffset ? zoneMs : static_cast<double>(offset_) * kMsPerMinute);
    }

private:
    int At(std::size_t i) const { return i < text_.size() ? static_cast<unsigned char>(text_[i]) : kEnd; }

    // One character, number or word; false when the text fails.
    bool Step()
    {
        int c = At(pos_++);
        if (IsBlank(c) || c == ',')
            return true;
        if (c == '(') {
            SkipComment();
            return true;
        }
        if (c == '-') {
            if (IsDigit(At(pos_)))
                prev_ = c;
            return true;
        }
        if (c == '+' || c == '/' || c == ':') {
            prev_ = c;
            return true;
        }
        bool ok = IsDigit(c) ? Number(c - '0') : Word();
        prev_ = 0;
        return ok;
    }

    // To the matching ")", or to the end of the text.
    void SkipComment()
    {
        int depth = 1;
        while (depth > 0 && pos_ < text_.size()) {
            int c = At(pos_++);
            if (c == '(')
                ++depth;
            else if (c == ')')
                --depth;
        }
    }

    bool Number(std::int64_t n)
    {
        while (IsDigit(At(pos_))) {
            n = n * 10 + (At(pos_++) - '0');
            if (n > kNumberCap)
                n = kNumberCap;
        }
        int next = At(pos_);
        if (prev_ == '+' || prev_ == '-') {
            // A zone offset: hhmm, or whole hours up to 23; "+" is east.
            std::int64_t minutes = n > 23 ? n % 100 + n / 100 * 60 : n * 60;
            if (prev_ == '+')
                minutes = -minutes;
            if (offset_ != 0 && offset_ != kNoOffset)
                return false;
            offset_ = minutes;
            signSeen_ = true;
            return true;
        }
        if (n >= 70 || (prev_ == '/' && month_ && day_ && !year_)) {
            if (year_)
                return false;
            if (!(next == kEnd || IsBlank(next) || next == ',' || next == '/'))
                return false;
            year_ = n >= 100 ? n : 1900 + n;
            return true;
        }
        if (next == ':') {
            if (!hour_)
                hour_ = n;
            else if (!minute_)
                minute_ = n;
            else
                return false;
            return true;
        }
        if (next == '/') {
            if (!month_)
                month_ = n - 1;
            else if (!day_)
                day_ = n;
            else
                return false;
            return true;
        }
        if (!(next == kEnd || IsBlank(next) || next == ',' || next == '-'))
            return false;
        if (signSeen_ && n < 60) {
            offset_ += offset_ < 0 ? -n : n;
            return true;
        }
        if (hour_ && !minute_) {
            minute_ = n;
            return true;
        }
        if (minute_ && !second_) {
            second_ = n;
            return true;
        }
        if (!day_) {
            day_ = n;
            return true;
        }
        return false;
    }

    // The run of ASCII letters from the character just read (which need not be
    // a letter itself: then nothing matches).
    bool Word()
    {
        std::size_t start = pos_ - 1;
        while (IsLetter(At(pos_)))
            ++pos_;
        if (pos_ - start < 2)
            return false;
        const DateWord* word = FindWord(text_.substr(start, pos_ - start));
        if (!word)
            return false;
        switch (word->kind) {
        case WordKind::kAm:
        case WordKind::kPm:
            if (!hour_ || *hour_ > 12)
                return false;
            if (word->kind == WordKind::kAm && *hour_ == 12)
                hour_ = 0;
            else if (word->kind == WordKind::kPm && *hour_ != 12)
                *hour_ += 12;
            return true;
        case WordKind::kWeekDay:
            return true;
        case WordKind::kMonth:
            if (month_)
                return false;
            month_ = word->value;
            return true;
        case WordKind::kZone:
            offset_ = word->value;
            return true;
        }
        return false;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int prev_ = 0;  // the last of - + / : not yet used by a number or word
    bool signSeen_ = false;
    std::optional<std::int64_t> year_, month_, day_, hour_, minute_, second_;
    std::int64_t offset_ = kNoOffset;  // minutes west of Greenwich
};

} // namespace

std::optional<double> ParseDateText(std::string_view text, double zoneMs)
{
    return DateScanner(text).Run(zoneMs);
}

} // namespace zelph
