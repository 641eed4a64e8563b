// Date: instances hold one time value (milliseconds since 1970-01-01 00:00:00
// UTC, a double). Local time differs from UTC by one offset, read from the
// system when a context registers the class; daylight saving is not applied
// per date.
#include "script/builtins/class_util.h"
#include "script/builtins/date_calendar.h"
#include "script/builtins/date_text.h"
#include "script/builtins/date_zone.h"
#include "script/builtins/registry.h"
#include "script/vm/conversions.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>

namespace zelph {
namespace {

// Calendar fields in the order the setters take their arguments.
enum Field { kYear, kMonth, kDate, kHours, kMinutes, kSeconds, kMs, kFieldCount, kWeekDay = kFieldCount };

enum class DateOp {
    kParse,
    kUtc,
    kToString,
    kToGmtString,
    kValueOf,
    kGetLocal,  // field
    kGetUtc,    // field
    kGetTimezoneOffset,
    kGetYear,
    kSetLocal,  // field, count
    kSetUtc,    // field, count
    kSetTime,
    kSetYear,
};

struct DateMethod {
    const char* name;
    DateOp op;
    int field = 0;
    int count = 0;  // setters: how many fields, from field on, the arguments give
};

const DateMethod kMethods[] = {
    {"parse", DateOp::kParse},
    {"UTC", DateOp::kUtc},
    {"toString", DateOp::kToString},
    {"toLocaleString", DateOp::kToString},
    {"toGMTString", DateOp::kToGmtString},
    {"valueOf", DateOp::kValueOf},
    {"getTime", DateOp::kValueOf},
    {"getDate", DateOp::kGetLocal, kDate},
    {"getDay", DateOp::kGetLocal, kWeekDay},
    {"getFullYear", DateOp::kGetLocal, kYear},
    {"getHours", DateOp::kGetLocal, kHours},
    {"getMinutes", DateOp::kGetLocal, kMinutes},
    {"getMonth", DateOp::kGetLocal, kMonth},
    {"getSeconds", DateOp::kGetLocal, kSeconds},
    {"getMilliseconds", DateOp::kGetUtc, kMs},  // the offset is whole minutes
    {"getTimezoneOffset", DateOp::kGetTimezoneOffset},
    {"getUTCDate", DateOp::kGetUtc, kDate},
    {"getUTCDay", DateOp::kGetUtc, kWeekDay},
    {"getUTCFullYear", DateOp::kGetUtc, kYear},
    {"getUTCHours", DateOp::kGetUtc, kHours},
    {"getUTCMilliseconds", DateOp::kGetUtc, kMs},
    {"getUTCMinutes", DateOp::kGetUtc, kMinutes},
    {"getUTCMonth", DateOp::kGetUtc, kMonth},
    {"getUTCSeconds", DateOp::kGetUtc, kSeconds},
    {"getYear", DateOp::kGetYear},
    {"setDate", DateOp::kSetLocal, kDate, 1},
    {"setFullYear", DateOp::kSetLocal, kYear, 3},
    {"setHours", DateOp::kSetLocal, kHours, 4},
    {"setMinutes", DateOp::kSetLocal, kMinutes, 3},
    {"setMilliseconds", DateOp::kSetLocal, kMs, 1},
    {"setMonth", DateOp::kSetLocal, kMonth, 2},
    {"setSeconds", DateOp::kSetLocal, kSeconds, 2},
    {"setUTCDate", DateOp::kSetUtc, kDate, 1},
    {"setUTCFullYear", DateOp::kSetUtc, kYear, 3},
    {"setUTCHours", DateOp::kSetUtc, kHours, 4},
    {"setUTCMinutes", DateOp::kSetUtc, kMinutes, 3},
    {"setUTCMilliseconds", DateOp::kSetUtc, kMs, 1},
    {"setUTCMonth", DateOp::kSetUtc, kMonth, 2},
    {"setUTCSeconds", DateOp::kSetUtc, kSeconds, 2},
    {"setTime", DateOp::kSetTime},
    {"setYear", DateOp::kSetYear},
};

// The class's private record: the offset read at registration and the method
// names.
struct DateClassData {
    double zoneMs;  // positive west of Greenwich: UTC = local + zoneMs
    MemberTable methods;
};

std::optional<int> g_zoneOverride;

// The system clock's UTC time in whole milliseconds.
double CurrentTimeValue()
{
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
    return static_cast<double>(ms.count());
}

// The integer a getter or setter returns (time values are always finite).
Value IntegerResult(double x)
{
    return Value::Integer(TruncateToInt64(x));
}

// A calendar component from an argument: an integer (its low 32 bits) or a
// float (floored); nothing for other types.
std::optional<double> ComponentArg(const Value* args, std::int64_t i)
{
    if (ArgCount(args) <= i)
        return std::nullopt;
    const Value& v = Arg(args, i);
    if (v.tag == kInteger)
        return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v.i)));
    if (v.tag == kFloat)
        return std::floor(v.f);
    return std::nullopt;
}

// A time value from an argument: an integer or a float as it is.
std::optional<double> TimeArg(const Value& v)
{
    if (v.tag == kInteger)
        return static_cast<double>(v.i);
    if (v.tag == kFloat)
        return v.f;
    return std::nullopt;
}

// The UTC time value of the fields year, month, day, hours, minutes, seconds,
// ms given by the arguments (1970, 0, 1, 0, 0, 0, 0 where missing or not a
// number); 0 when out of range.
double TimeFromFieldArgs(const Value* args)
{
    double fields[kFieldCount] = {1970, 0, 1, 0, 0, 0, 0};
    for (int k = 0; k < kFieldCount; ++k) {
        if (auto x = ComponentArg(args, k))
            fields[k] = *x;
    }
    double t = MakeDate(fields[kYear], fields[kMonth], fields[kDate], fields[kHours], fields[kMinutes],
                        fields[kSeconds], fields[kMs]);
    return IsValidTimeValue(t) ? t : 0;
}

// The time value of a string; the current time when it does not read as a date.
double TimeFromString(const Value& v, double zoneMs)
{
    std::optional<double> t = ParseDateText(StringToAnsi(v.s), zoneMs);
    return t ? *t : CurrentTimeValue();
}

// What new Date(v) makes of one argument; 0 when out of range.
double TimeFromArg(const Value& v, double zoneMs)
{
    double t;
    if (auto x = TimeArg(v))
        t = *x;
    else if (v.tag == kString)
        t = TimeFromString(v, zoneMs);
    else
        t = CurrentTimeValue();
    return IsValidTimeValue(t) ? t : 0;
}

double ComponentOf(double x, int field)
{
    switch (field) {
    case kYear: return YearFromTime(x);
    case kMonth: return MonthFromTime(x);
    case kDate: return DateFromTime(x);
    case kHours: return HourFromTime(x);
    case kMinutes: return MinFromTime(x);
    case kSeconds: return SecFromTime(x);
    case kMs: return MsFromTime(x);
    case kWeekDay: return WeekDay(x);
    }
    return 0;
}

// The setters: the arguments give count fields from the first one on; the
// others come from the current time (local or UTC). The instance changes only
// when the result is a valid time value. shortYear: setYear's 0 to 99 for
// 1900 to 1999.
Value SetFields(double* t, double zoneMs, const Value* args, int first, int count, bool local,
                bool shortYear = false)
{
    if (!ComponentArg(args, 0))
        return IntegerResult(*t);
    std::optional<double> given[kFieldCount];
    for (int k = 0; k < count; ++k)
        given[first + k] = ComponentArg(args, k);
    if (shortYear && *given[kYear] >= 0 && *given[kYear] <= 99)
        *given[kYear] += 1900;

    double x = local ? *t - zoneMs : *t;
    auto field = [&](int f) { return given[f] ? *given[f] : ComponentOf(x, f); };
    double result;
    if (first <= kDate)
        result = MakeDay(field(kYear), field(kMonth), field(kDate)) * kMsPerDay + TimeWithinDay(x);
    else
        result = Day(x) * kMsPerDay + MakeTime(field(kHours), field(kMinutes), field(kSeconds), field(kMs));
    if (local)
        result += zoneMs;
    if (IsValidTimeValue(result))
        *t = result;
    return IntegerResult(*t);
}

Value RunMethod(Context* ctx, const DateMethod& m, double zoneMs, double* t, const Value* args)
{
    switch (m.op) {
    case DateOp::kParse:
        return ArgCount(args) > 0 ? IntegerResult(TimeFromArg(Arg(args, 0), zoneMs)) : Value::Integer(0);
    case DateOp::kUtc: return IntegerResult(TimeFromFieldArgs(args));
    case DateOp::kToString:
        // On the class value: the class's own text.
        if (!t)
            return StaticString(ctx, u"[object Date]");
        return NewString(ctx, FormatDateLocal(*t, zoneMs));
    case DateOp::kToGmtString: return NewString(ctx, FormatDateUtc(*t));
    case DateOp::kValueOf: return IntegerResult(*t);
    case DateOp::kGetLocal: return IntegerResult(ComponentOf(*t - zoneMs, m.field));
    case DateOp::kGetUtc: return IntegerResult(ComponentOf(*t, m.field));
    case DateOp::kGetTimezoneOffset: return IntegerResult(zoneMs / kMsPerMinute);
    case DateOp::kGetYear: {
        double year = YearFromTime(*t - zoneMs);
        return IntegerResult(year >= 1900 && year <= 1999 ? year - 1900 : year);
    }
    case DateOp::kSetLocal: return SetFields(t, zoneMs, args, m.field, m.count, true);
    case DateOp::kSetUtc: return SetFields(t, zoneMs, args, m.field, m.count, false);
    case DateOp::kSetTime: {
        std::optional<double> x = ArgCount(args) > 0 ? TimeArg(Arg(args, 0)) : std::nullopt;
        if (x && IsValidTimeValue(*x))
            *t = *x;
        return IntegerResult(*t);
    }
    case DateOp::kSetYear: return SetFields(t, zoneMs, args, kYear, 1, true, true);
    }
    return Value();
}

// Methods that need an instance are not handled on the class value (nor on an
// instance whose data was released).
bool NeedsInstance(DateOp op)
{
    return op != DateOp::kParse && op != DateOp::kUtc && op != DateOp::kToString;
}

int DateMethodOp(Context* ctx, NativeClass* cls, void* self, Atom name, Value* out, const Value* args)
{
    const DateClassData& data = ClassData<DateClassData>(cls);
    const int i = data.methods.Find(name);
    if (i == MemberTable::kNoMember)
        return 0;
    auto* t = static_cast<double*>(self);
    if (!t && NeedsInstance(kMethods[i].op))
        return 0;
    *out = RunMethod(ctx, kMethods[i], data.zoneMs, t, args);
    return 1;
}

// No names of its own: what scripts set is kept in the instance's property
// object.
int DateProperty(Context*, NativeClass*, void*, Atom, PropertyAccess, Value*)
{
    return 0;
}

// Date(...): the current time as local text; the arguments are ignored.
void DateCall(Context* ctx, NativeClass* cls, void*, Value* out, const Value*)
{
    *out = NewString(ctx, FormatDateLocal(CurrentTimeValue(), ClassData<DateClassData>(cls).zoneMs));
}

// new Date(), new Date(v), new Date(y, m[, d, h, mi, s, ms]) in local time.
void DateConstruct(Context* ctx, NativeClass* cls, const Value* args, Value* out)
{
    double zoneMs = ClassData<DateClassData>(cls).zoneMs;
    double t;
    if (ArgCount(args) == 0)
        t = CurrentTimeValue();
    else if (ArgCount(args) == 1)
        t = TimeFromArg(Arg(args, 0), zoneMs);
    else
        t = TimeFromFieldArgs(args) + zoneMs;
    *out = DefineOwnedValue(ctx, cls, std::make_unique<double>(t));
}

void DateFinalize(NativeClass*, void* data)
{
    std::unique_ptr<double> owned(static_cast<double*>(data));
}

} // namespace

int DateZoneOffsetMinutes()
{
    return g_zoneOverride ? *g_zoneOverride : SystemZoneOffsetMinutes();
}

void SetDateZoneOverride(std::optional<int> minutes)
{
    g_zoneOverride = minutes;
}

void RegisterDate(Context* ctx)
{
    NativeClass* cls = NewMethodClass(ctx, "Date", DateMethodOp);
    AttachClassData(cls, std::make_unique<DateClassData>(
                             DateClassData{DateZoneOffsetMinutes() * kMsPerMinute, MemberTable(ctx, kMethods)}));
    cls->property = DateProperty;
    cls->call = DateCall;
    cls->construct = DateConstruct;
    cls->finalize = DateFinalize;
}

} // namespace zelph
