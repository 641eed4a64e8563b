// Calendar arithmetic of Date on time values: milliseconds since 1970-01-01
// 00:00:00 UTC as doubles, proleptic Gregorian, days of exactly 86400000 ms.
// All functions are pure; division and remainder floor toward minus infinity.
#pragma once

namespace zelph {

inline constexpr double kMsPerDay = 86400000.0;
inline constexpr double kMsPerHour = 3600000.0;
inline constexpr double kMsPerMinute = 60000.0;
inline constexpr double kMsPerSecond = 1000.0;
// Time values are valid while |t| <= 8.64e15 (NaN never is).
inline constexpr double kMaxTimeValue = 8.64e15;

bool IsValidTimeValue(double t);

double Day(double t);
double TimeWithinDay(double t);  // 0 <= result < kMsPerDay
bool IsLeapYear(double year);
double DaysInYear(double year);
double DayFromYear(double year);
double YearFromTime(double t);
double MonthFromTime(double t);  // 0 to 11
double DateFromTime(double t);   // 1 to 31
double WeekDay(double t);        // 0 = Sunday
double HourFromTime(double t);
double MinFromTime(double t);
double SecFromTime(double t);
double MsFromTime(double t);

// The day number of a date; the month may lie outside 0 to 11 (it carries into
// the year). NaN when a component is not finite.
double MakeDay(double year, double month, double date);
double MakeTime(double hour, double minute, double second, double ms);
double MakeDate(double year, double month, double date, double hour, double minute, double second, double ms);

// A time value split into its calendar fields.
struct DateFields {
    double year;
    int month;    // 0 to 11
    int date;     // 1 to 31
    int weekDay;  // 0 = Sunday
    int hours;
    int minutes;
    int seconds;
    int ms;
};
DateFields SplitTime(double t);

} // namespace zelph
