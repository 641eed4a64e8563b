/*
 * Implements the calendar arithmetic the header declares. A time value is split by floored
 * division into a day number and a time within the day. DayFromYear and an estimate-then-adjust
 * YearFromTime place the day in its year, and the cumulative-days table maps the day within the
 * year to a month. MakeDay, MakeTime and MakeDate run this path backwards, and SplitTime derives
 * every field from one time value.
 */
#include "script/builtins/date_calendar.h"

#include <cmath>

namespace zelph {
namespace {

// Days before each month, common and leap years.
const double kDaysBeforeMonth[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

// The remainder of a floored division: 0 <= result < m for m > 0.
double FloorMod(double x, double m)
{
    // fmod keeps the sign of x, so a negative remainder is shifted up by m; FloorMod(-1, 7) gives
    // -1 from fmod and returns 6.
    double r = std::fmod(x, m);
    return r < 0 ? r + m : r;
}

// The day within the year (0 to 365) and whether the year is a leap year.
double DayWithinYear(double t, bool* leap)
{
    double year = YearFromTime(t);
    *leap = IsLeapYear(year);
    // Subtracting the first day of the year gives a 0-based day, so 1 January is 0.
    return Day(t) - DayFromYear(year);
}

// The month (0 to 11) of a day within the year.
int MonthOfDay(double day, bool leap)
{
    int month = 11;
    // Walks down from December to the last month that starts on or before day; day 59 is March
    // (index 2) in a common year but February in a leap year, where March starts at 60.
    while (month > 0 && day < kDaysBeforeMonth[leap][month])
        --month;
    return month;
}

} // namespace

bool IsValidTimeValue(double t)
{
    return std::fabs(t) <= kMaxTimeValue;
}

double Day(double t)
{
    return std::floor(t / kMsPerDay);
}

double TimeWithinDay(double t)
{
    return FloorMod(t, kMsPerDay);
}

bool IsLeapYear(double year)
{
    return std::fmod(year, 4) == 0 && (std::fmod(year, 100) != 0 || std::fmod(year, 400) == 0);
}

double DaysInYear(double year)
{
    return IsLeapYear(year) ? 366 : 365;
}

double DayFromYear(double year)
{
    // Counts the leap days since 1970; year 1973 gives 365 * 3 + floor(4 / 4) = 1096, which
    // includes 1972's extra day.
    return 365 * (year - 1970) + std::floor((year - 1969) / 4) - std::floor((year - 1901) / 100) +
           std::floor((year - 1601) / 400);
}

double YearFromTime(double t)
{
    // The mean Gregorian year gives an estimate that can miss near a year boundary; the two checks
    // below move it by one year.
    double year = std::floor(t / (kMsPerDay * 365.2425)) + 1970;
    if (t < DayFromYear(year) * kMsPerDay)
        return year - 1;
    if (t >= (DayFromYear(year) + DaysInYear(year)) * kMsPerDay)
        return year + 1;
    return year;
}

double MonthFromTime(double t)
{
    bool leap;
    double day = DayWithinYear(t, &leap);
    int month = MonthOfDay(day, leap);
    return month;
}

double DateFromTime(double t)
{
    bool leap;
    double day = DayWithinYear(t, &leap);
    int month = MonthOfDay(day, leap);
    return day - kDaysBeforeMonth[leap][month] + 1;
}

double WeekDay(double t)
{
    // Day 0, 1970-01-01, is a Thursday, so adding 4 makes 0 Sunday; Day -1 gives 3, Wednesday.
    return FloorMod(Day(t) + 4, 7);
}

double HourFromTime(double t)
{
    return FloorMod(std::floor(t / kMsPerHour), 24);
}

double MinFromTime(double t)
{
    return FloorMod(std::floor(t / kMsPerMinute), 60);
}

double SecFromTime(double t)
{
    return FloorMod(std::floor(t / kMsPerSecond), 60);
}

double MsFromTime(double t)
{
    return FloorMod(t, kMsPerSecond);
}

double MakeDay(double year, double month, double date)
{
    if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date))
        return NAN;
    // Months outside 0 to 11 carry into the year; month -1 becomes month 11 of the previous year.
    double y = year + std::floor(month / 12);
    double m = FloorMod(month, 12);
    // Only a fractional month could leave the table; components are whole.
    if (!(m >= 0 && m < 12) || !std::isfinite(y))
        return NAN;
    int index = static_cast<int>(m);
    return Day(DayFromYear(y) * kMsPerDay) + kDaysBeforeMonth[IsLeapYear(y)][index] + date - 1;
}

double MakeTime(double hour, double minute, double second, double ms)
{
    return ((hour * 60 + minute) * 60 + second) * kMsPerSecond + ms;
}

double MakeDate(double year, double month, double date, double hour, double minute, double second, double ms)
{
    return MakeDay(year, month, date) * kMsPerDay + MakeTime(hour, minute, second, ms);
}

DateFields SplitTime(double t)
{
    // Instances never hold anything else; keeps the integer conversions defined.
    if (!std::isfinite(t))
        t = 0;
    bool leap;
    double day = DayWithinYear(t, &leap);
    int month = MonthOfDay(day, leap);
    DateFields f;
    f.year = YearFromTime(t);
    f.month = month;
    f.date = static_cast<int>(day - kDaysBeforeMonth[leap][month]) + 1;
    f.weekDay = static_cast<int>(WeekDay(t));
    f.hours = static_cast<int>(HourFromTime(t));
    f.minutes = static_cast<int>(MinFromTime(t));
    f.seconds = static_cast<int>(SecFromTime(t));
    f.ms = static_cast<int>(MsFromTime(t));
    return f;
}

} // namespace zelph
