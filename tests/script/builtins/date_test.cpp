// Date as scripts see them: the calendar, both string forms and the parser in
// three zones (UTC, five hours west and nine hours east of Greenwich, forced
// so that every target runs them alike), the constructor forms, the setters'
// rules and the system's own zone.
#include "tests/script/builtins/script_test.h"

#include "script/builtins/date_zone.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace zelph::test {
namespace {

// Runs Date through the script engine and compares each script's printed result with an expected
// string. A zone override is set before each new engine is made and fixes the offset Date uses, so
// one table of scripts can carry one expected answer per zone. The fixture's destructor clears
// that override again, so later tests see the system zone. Zone numbers are minutes with west
// positive, the same number getTimezoneOffset returns: 300 is five hours behind UTC and -540 is
// nine hours ahead. Tests that read the current time compare it with wall-clock readings and try
// again if the clock was stepped. A POSIX-only fixture sets TZ itself and restores it when it is
// done.
constexpr int kUtc = 0;
constexpr int kWest = 300;   // UTC-5
constexpr int kEast = -540;  // UTC+9

// One script with its result in each of the three zones.
struct ZoneCase {
    // The script text, run unchanged in every zone.
    const char* source;
    // Expected printed results in the order CheckZones picks them: UTC, then kWest, then kEast.
    // String results come back with their double quotes.
    const char* utc;
    const char* west;
    const char* east;
};

class DateTest : public ScriptTest {
protected:
    // Clears the forced zone so that a zone set by one test cannot leak into the next, including
    // the tests that read the system zone.
    ~DateTest() override { SetDateZoneOverride(std::nullopt); }

    // Each case in a fresh engine whose Date takes the given zone.
    template <std::size_t N>
    void CheckIn(int zone, const ScriptCase (&cases)[N])
    {
        // The override must be in place before Check makes its engines, because an engine keeps
        // the zone it was made with (see ZoneIsFixedWhenTheContextIsMade).
        SetDateZoneOverride(zone);
        Check(cases);
    }

    // Runs every case under each of the three zones and compares the result with that zone's
    // column. It makes a new engine per case after setting the override, so each case sees only
    // the zone being tested. Any trace output, such as a warning, fails the case.
    template <std::size_t N>
    void CheckZones(const ZoneCase (&cases)[N])
    {
        for (int zone : {kUtc, kWest, kEast}) {
            // Nested SCOPED_TRACE messages let a failure name both the zone and the script.
            SCOPED_TRACE("zone " + std::to_string(zone));
            SetDateZoneOverride(zone);
            for (const ZoneCase& c : cases) {
                SCOPED_TRACE(c.source);
                NewEngine();
                // kUtc selects the utc column and kWest the west column; any other zone, here only
                // kEast, selects the east column.
                EXPECT_EQ(Run(c.source), zone == kUtc ? c.utc : zone == kWest ? c.west : c.east);
                EXPECT_EQ(TakeTrace(), "");
            }
        }
    }

    // The same cases in all three zones.
    template <std::size_t N>
    void CheckAllZones(const ScriptCase (&cases)[N])
    {
        // Each zone goes through CheckIn, so Check's own engines pick it up.
        for (int zone : {kUtc, kWest, kEast}) {
            SCOPED_TRACE("zone " + std::to_string(zone));
            CheckIn(zone, cases);
        }
    }

    // Runs a script that reads the wall clock before and after the time under
    // test and yields true when that time lies between the readings. The wall
    // clock may be stepped back while it runs (time synchronisation), so a
    // false result is tried again; a real fault is false every time.
    std::string RunBetweenClockReadings(const std::string& source)
    {
        std::string result;
        // Stops at the first "true" and otherwise returns the last result, so a failure that
        // persists shows what the script printed.
        for (int attempt = 0; attempt < 3 && result != "true"; ++attempt)
            result = Run(source);
        return result;
    }
};

// A script expression that is true when the text reads as no date: parse then
// falls back to the current time, which lies between two readings of the clock.
std::string FallsBackToNow(const std::string& text)
{
    // The text is pasted into the script as written, so callers pass a quoted script literal. The
    // expression holds only if parse returns a value no earlier than reading a and no later than
    // reading b.
    return "a = new Date().getTime(); p = Date.parse(" + text + "); b = new Date().getTime(); a <= p && p <= b;";
}

TEST_F(DateTest, StringFormsInEachZone)
{
    // toGMTString is the same in every zone, while toString and toLocaleString shift with the
    // zone. For example, 1073038830123 is Jan 2 2004 10:20:30.123 UTC, so kWest shows 05:20:30 and
    // kEast shows 19:20:30. The milliseconds are never printed. The rows for Feb 29 2000, Mar 1
    // 1900 and Jan 1 1600 check the century rules for leap years, and -1 checks the step back
    // across the epoch.
    const ZoneCase cases[] = {
        {"d = new Date(0); d.toString() + ' | ' + d.toLocaleString() + ' | ' + d.toGMTString();",
         "\"Thu Jan 01 00:00:00 GMT+000 1970 | Thu Jan 01 00:00:00 GMT+000 1970 | Thu, 01 Jan 1970 00:00:00 GMT\"",
         "\"Wed Dec 31 19:00:00 GMT-500 1969 | Wed Dec 31 19:00:00 GMT-500 1969 | Thu, 01 Jan 1970 00:00:00 GMT\"",
         "\"Thu Jan 01 09:00:00 GMT+900 1970 | Thu Jan 01 09:00:00 GMT+900 1970 | Thu, 01 Jan 1970 00:00:00 GMT\""},
        {"d = new Date(-1); d.toString() + ' | ' + d.toLocaleString() + ' | ' + d.toGMTString();",
         "\"Wed Dec 31 23:59:59 GMT+000 1969 | Wed Dec 31 23:59:59 GMT+000 1969 | Wed, 31 Dec 1969 23:59:59 GMT\"",
         "\"Wed Dec 31 18:59:59 GMT-500 1969 | Wed Dec 31 18:59:59 GMT-500 1969 | Wed, 31 Dec 1969 23:59:59 GMT\"",
         "\"Thu Jan 01 08:59:59 GMT+900 1970 | Thu Jan 01 08:59:59 GMT+900 1970 | Wed, 31 Dec 1969 23:59:59 GMT\""},
        {"d = new Date(1073038830123); d.toString() + ' | ' + d.toLocaleString() + ' | ' + d.toGMTString();",
         "\"Fri Jan 02 10:20:30 GMT+000 2004 | Fri Jan 02 10:20:30 GMT+000 2004 | Fri, 02 Jan 2004 10:20:30 GMT\"",
         "\"Fri Jan 02 05:20:30 GMT-500 2004 | Fri Jan 02 05:20:30 GMT-500 2004 | Fri, 02 Jan 2004 10:20:30 GMT\"",
         "\"Fri Jan 02 19:20:30 GMT+900 2004 | Fri Jan 02 19:20:30 GMT+900 2004 | Fri, 02 Jan 2004 10:20:30 GMT\""},
        {"d = new Date(1072924215250); d.toString() + ' | ' + d.toLocaleString() + ' | ' + d.toGMTString();",
         "\"Thu Jan 01 02:30:15 GMT+000 2004 | Thu Jan 01 02:30:15 GMT+000 2004 | Thu, 01 Jan 2004 02:30:15 GMT\"",
         "\"Wed Dec 31 21:30:15 GMT-500 2003 | Wed Dec 31 21:30:15 GMT-500 2003 | Thu, 01 Jan 2004 02:30:15 GMT\"",
         "\"Thu Jan 01 11:30:15 GMT+900 2004 | Thu Jan 01 11:30:15 GMT+900 2004 | Thu, 01 Jan 2004 02:30:15 GMT\""},
        {"d = new Date(951825600000); d.toString() + ' | ' + d.toLocaleString() + ' | ' + d.toGMTString();",
         "\"Tue Feb 29 12:00:00 GMT+000 2000 | Tue Feb 29 12:00:00 GMT+000 2000 | Tue, 29 Feb 2000 12:00:00 GMT\"",
         "\"Tue Feb 29 07:00:00 GMT-500 2000 | Tue Feb 29 07:00:00 GMT-500 2000 | Tue, 29 Feb 2000 12:00:00 GMT\"",
         "\"Tue Feb 29 21:00:00 GMT+900 2000 | Tue Feb 29 21:00:00 GMT+900 2000 | Tue, 29 Feb 2000 12:00:00 GMT\""},
        {"d = new Date(-2203891200000); d.toString() + ' | ' + d.toLocaleString() + ' | ' + d.toGMTString();",
         "\"Thu Mar 01 00:00:00 GMT+000 1900 | Thu Mar 01 00:00:00 GMT+000 1900 | Thu, 01 Mar 1900 00:00:00 GMT\"",
         "\"Wed Feb 28 19:00:00 GMT-500 1900 | Wed Feb 28 19:00:00 GMT-500 1900 | Thu, 01 Mar 1900 00:00:00 GMT\"",
         "\"Thu Mar 01 09:00:00 GMT+900 1900 | Thu Mar 01 09:00:00 GMT+900 1900 | Thu, 01 Mar 1900 00:00:00 GMT\""},
        {"d = new Date(-11676096000000); d.toString() + ' | ' + d.toLocaleString() + ' | ' + d.toGMTString();",
         "\"Sat Jan 01 00:00:00 GMT+000 1600 | Sat Jan 01 00:00:00 GMT+000 1600 | Sat, 01 Jan 1600 00:00:00 GMT\"",
         "\"Fri Dec 31 19:00:00 GMT-500 1599 | Fri Dec 31 19:00:00 GMT-500 1599 | Sat, 01 Jan 1600 00:00:00 GMT\"",
         "\"Sat Jan 01 09:00:00 GMT+900 1600 | Sat Jan 01 09:00:00 GMT+900 1600 | Sat, 01 Jan 1600 00:00:00 GMT\""},
        // Years 0 and below count back from 1 B.C.
        {"d = new Date(-62167219200000); d.toString() + ' | ' + d.toGMTString();",
         "\"Sat Jan 01 00:00:00 GMT+000 0001 B.C. | Sat, 01 Jan 0001 00:00:00 GMT B.C.\"",
         "\"Fri Dec 31 19:00:00 GMT-500 0002 B.C. | Sat, 01 Jan 0001 00:00:00 GMT B.C.\"",
         "\"Sat Jan 01 09:00:00 GMT+900 0001 B.C. | Sat, 01 Jan 0001 00:00:00 GMT B.C.\""},
        // The range limits.
        {"new Date(8.64e15).toGMTString() + ' | ' + new Date(-8.64e15).toGMTString();",
         "\"Sat, 13 Sep 275760 00:00:00 GMT | Tue, 20 Apr 271822 00:00:00 GMT B.C.\"",
         "\"Sat, 13 Sep 275760 00:00:00 GMT | Tue, 20 Apr 271822 00:00:00 GMT B.C.\"",
         "\"Sat, 13 Sep 275760 00:00:00 GMT | Tue, 20 Apr 271822 00:00:00 GMT B.C.\""},
        {"new Date(8.64e15).toString();", "\"Sat Sep 13 00:00:00 GMT+000 275760\"",
         "\"Fri Sep 12 19:00:00 GMT-500 275760\"", "\"Sat Sep 13 09:00:00 GMT+900 275760\""},
        // Implicit conversions use the local form.
        {"'' + new Date(0);", "\"Thu Jan 01 00:00:00 GMT+000 1970\"", "\"Wed Dec 31 19:00:00 GMT-500 1969\"",
         "\"Thu Jan 01 09:00:00 GMT+900 1970\""},
        // The local form reads back to the same time value.
        {"t = 1073038830000; "
         "Date.parse(new Date(t).toString()) == t && Date.parse(new Date(-1e12).toString()) == -1e12;",
         "true", "true", "true"},
    };
    // The round-trip row uses whole seconds (1073038830000 rather than ...123) because the local
    // form has no milliseconds to read back.
    CheckZones(cases);
}

TEST_F(DateTest, ZoneNumberIsHoursAndMinutesEastOfGreenwich)
{
    // The printed zone has the opposite sign to the zone number, followed by unpadded hours and
    // two-digit minutes. So -330 prints +530, 30 prints -030, and -600 prints +1000.
    const struct {
        int zone;
        const char* text;
    } cases[] = {
        {-60, "\"Thu Jan 01 01:00:00 GMT+100 1970\""},
        {-330, "\"Thu Jan 01 05:30:00 GMT+530 1970\""},
        {30, "\"Wed Dec 31 23:30:00 GMT-030 1969\""},
        {-600, "\"Thu Jan 01 10:00:00 GMT+1000 1970\""},
        {720, "\"Wed Dec 31 12:00:00 GMT-1200 1969\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        SetDateZoneOverride(c.zone);
        // Each zone gets a new engine, since an existing engine keeps the zone it was made with.
        NewEngine();
        EXPECT_EQ(Run("new Date(0).toString();"), c.text);
        // getTimezoneOffset echoes the override exactly as it was given.
        EXPECT_EQ(Run("new Date(0).getTimezoneOffset();"), std::to_string(c.zone));
        // The zone it prints is the zone it reads.
        EXPECT_EQ(Run("Date.parse(new Date(0).toString());"), "0");
    }
}

TEST_F(DateTest, LocalGettersAndSettersInEachZone)
{
    // The starting instant 1072924215250 is Thu Jan 1 2004 02:30:15.250 UTC, but in kWest it is
    // Wed Dec 31 2003 21:30:15 local time. Local setters therefore act on different days in
    // different zones. For example, setFullYear(2000, 1, 29) in kWest sets local Feb 29 2000
    // 21:30:15, which is Mar 1 02:30:15 UTC. That is 86400000 later than the UTC column. setDate
    // floors its argument: 2.9 becomes 2, and -0.5 becomes -1, which is Dec 30. The argument
    // 4294967298 keeps only its low 32 bits, which gives 2.
    const ZoneCase cases[] = {
        {"d = new Date(1072924215250); d.getFullYear() + ' ' + d.getMonth() + ' ' + d.getDate() + ' ' + "
         "d.getDay() + ' ' + d.getHours() + ' ' + d.getMinutes() + ' ' + d.getSeconds() + ' ' + "
         "d.getMilliseconds() + ' ' + d.getYear() + ' ' + d.getTimezoneOffset();",
         "\"2004 0 1 4 2 30 15 250 2004 0\"",
         "\"2003 11 31 3 21 30 15 250 2003 300\"",
         "\"2004 0 1 4 11 30 15 250 2004 -540\""},
        {"d = new Date(1072924215250); r = d.setDate(15); r + ' ' + d.getTime();",
         "\"1074133815250 1074133815250\"", "\"1071541815250 1071541815250\"", "\"1074133815250 1074133815250\""},
        {"d = new Date(1072924215250); r = d.setDate(0); r + ' ' + d.getTime();",
         "\"1072837815250 1072837815250\"", "\"1070245815250 1070245815250\"", "\"1072837815250 1072837815250\""},
        {"d = new Date(1072924215250); r = d.setDate(2.9); r + ' ' + d.getTime();",
         "\"1073010615250 1073010615250\"", "\"1070418615250 1070418615250\"", "\"1073010615250 1073010615250\""},
        {"d = new Date(1072924215250); r = d.setDate(-0.5); r + ' ' + d.getTime();",
         "\"1072751415250 1072751415250\"", "\"1070159415250 1070159415250\"", "\"1072751415250 1072751415250\""},
        {"d = new Date(1072924215250); r = d.setDate(4294967298); r + ' ' + d.getTime();",
         "\"1073010615250 1073010615250\"", "\"1070418615250 1070418615250\"", "\"1073010615250 1073010615250\""},
        {"d = new Date(1072924215250); r = d.setFullYear(2000, 1, 29); r + ' ' + d.getTime();",
         "\"951791415250 951791415250\"", "\"951877815250 951877815250\"", "\"951791415250 951791415250\""},
        {"d = new Date(1072924215250); r = d.setFullYear(2001, 1, 29); r + ' ' + d.getTime();",
         "\"983413815250 983413815250\"", "\"983500215250 983500215250\"", "\"983413815250 983413815250\""},
        {"d = new Date(1072924215250); r = d.setFullYear(1999); r + ' ' + d.getTime();",
         "\"915157815250 915157815250\"", "\"946693815250 946693815250\"", "\"915157815250 915157815250\""},
        {"d = new Date(1072924215250); r = d.setFullYear(1999, 'x', 20); r + ' ' + d.getTime();",
         "\"916799415250 916799415250\"", "\"945743415250 945743415250\"", "\"916799415250 916799415250\""},
        {"d = new Date(1072924215250); r = d.setMonth(13, 31); r + ' ' + d.getTime();",
         "\"1109817015250 1109817015250\"", "\"1078281015250 1078281015250\"", "\"1109817015250 1109817015250\""},
        {"d = new Date(1072924215250); r = d.setMonth(-1); r + ' ' + d.getTime();",
         "\"1070245815250 1070245815250\"", "\"1041388215250 1041388215250\"", "\"1070245815250 1070245815250\""},
        {"d = new Date(1072924215250); r = d.setHours(25); r + ' ' + d.getTime();",
         "\"1073007015250 1073007015250\"", "\"1072938615250 1072938615250\"", "\"1072974615250 1072974615250\""},
        {"d = new Date(1072924215250); r = d.setHours(1, 'x', 5); r + ' ' + d.getTime();",
         "\"1072920605250 1072920605250\"", "\"1072852205250 1072852205250\"", "\"1072888205250 1072888205250\""},
        {"d = new Date(1072924215250); r = d.setHours(23, 59, 59, 999); r + ' ' + d.getTime();",
         "\"1073001599999 1073001599999\"", "\"1072933199999 1072933199999\"", "\"1072969199999 1072969199999\""},
        {"d = new Date(1072924215250); r = d.setMinutes(61, 2, 3); r + ' ' + d.getTime();",
         "\"1072926062003 1072926062003\"", "\"1072926062003 1072926062003\"", "\"1072926062003 1072926062003\""},
        {"d = new Date(1072924215250); r = d.setSeconds(-1); r + ' ' + d.getTime();",
         "\"1072924199250 1072924199250\"", "\"1072924199250 1072924199250\"", "\"1072924199250 1072924199250\""},
        {"d = new Date(1072924215250); r = d.setSeconds(7, 8); r + ' ' + d.getTime();",
         "\"1072924207008 1072924207008\"", "\"1072924207008 1072924207008\"", "\"1072924207008 1072924207008\""},
        {"d = new Date(1072924215250); r = d.setMilliseconds(1500); r + ' ' + d.getTime();",
         "\"1072924216500 1072924216500\"", "\"1072924216500 1072924216500\"", "\"1072924216500 1072924216500\""},
        {"d = new Date(1072924215250); r = d.setYear(99); r + ' ' + d.getTime();",
         "\"915157815250 915157815250\"", "\"946693815250 946693815250\"", "\"915157815250 915157815250\""},
        {"d = new Date(1072924215250); r = d.setYear(100); r + ' ' + d.getTime();",
         "\"-59011450184750 -59011450184750\"",
         "\"-58979914184750 -58979914184750\"",
         "\"-59011450184750 -59011450184750\""},
        {"d = new Date(1072924215250); r = d.setYear(2005); r + ' ' + d.getTime();",
         "\"1104546615250 1104546615250\"", "\"1136082615250 1136082615250\"", "\"1104546615250 1104546615250\""},
        {"d = new Date(1072924215250); d.setHours(25); d.toString();",
         "\"Fri Jan 02 01:30:15 GMT+000 2004\"",
         "\"Thu Jan 01 01:30:15 GMT-500 2004\"",
         "\"Fri Jan 02 01:30:15 GMT+900 2004\""},
        {"d = new Date(1072924215250); d.setFullYear(2000, 1, 29); d.toString();",
         "\"Tue Feb 29 02:30:15 GMT+000 2000\"",
         "\"Tue Feb 29 21:30:15 GMT-500 2000\"",
         "\"Tue Feb 29 11:30:15 GMT+900 2000\""},
        // Arguments that are not numbers change nothing.
        {"d = new Date(1072924215250); "
         "d.setMonth('3') + ' ' + d.setDate() + ' ' + d.setHours(null, 1) + ' ' + d.getTime();",
         "\"1072924215250 1072924215250 1072924215250 1072924215250\"",
         "\"1072924215250 1072924215250 1072924215250 1072924215250\"",
         "\"1072924215250 1072924215250 1072924215250 1072924215250\""},
        // A result out of range leaves the instance as it was.
        {"d = new Date(8.64e15); d.setDate(14) + ' ' + d.setHours(24) + ' ' + d.getTime();",
         "\"8640000000000000 8640000000000000 8640000000000000\"",
         "\"8640000000000000 8640000000000000 8640000000000000\"",
         "\"8640000000000000 8640000000000000 8640000000000000\""},
    };
    // Each setter returns the new time value, and every row prints it beside getTime to show that
    // the two agree. A non-number argument keeps that field: setHours(1, 'x', 5) keeps the 30
    // minutes and gives 01:30:05.250 UTC. setMinutes and the finer setters agree in all three
    // zones because the offsets are whole hours. setYear(99) gives 1999, while 100 and 2005 stay
    // as given.
    CheckZones(cases);
}

TEST_F(DateTest, UtcGettersAndSettersIgnoreTheZone)
{
    // UTC getters and setters have one expectation that serves every zone. setUTCDate(1.99) floors
    // to 1, which is already the date, so the time is unchanged. setUTCSeconds(0, 'x') keeps the
    // 250 ms.
    const ScriptCase cases[] = {
        {"d = new Date(1072924215250); d.getUTCFullYear() + ' ' + d.getUTCMonth() + ' ' + d.getUTCDate() + ' ' + "
         "d.getUTCDay() + ' ' + d.getUTCHours() + ' ' + d.getUTCMinutes() + ' ' + d.getUTCSeconds() + ' ' + "
         "d.getUTCMilliseconds() + ' ' + d.getMilliseconds() + ' ' + d.getTime() + ' ' + d.valueOf();",
         "\"2004 0 1 4 2 30 15 250 250 1072924215250 1072924215250\""},
        // Before 1970 every component stays non-negative.
        {"d = new Date(-86400001); d.getUTCFullYear() + ' ' + d.getUTCMonth() + ' ' + d.getUTCDate() + ' ' + "
         "d.getUTCDay() + ' ' + d.getUTCHours() + ' ' + d.getUTCMinutes() + ' ' + d.getUTCSeconds() + ' ' + "
         "d.getUTCMilliseconds();",
         "\"1969 11 30 2 23 59 59 999\""},
        {"new Date(-62167219200000).getUTCFullYear();", "0"},
        {"new Date(0).getUTCFullYear();", "1970"},
        {"d = new Date(1072924215250); d.setUTCDate(31);", "1075516215250"},
        {"d = new Date(1072924215250); d.setUTCFullYear(2000, 1, 29);", "951791415250"},
        {"d = new Date(1072924215250); d.setUTCFullYear(2001, 1, 29);", "983413815250"},
        {"d = new Date(1072924215250); d.setUTCMonth(1, 30);", "1078108215250"},
        {"d = new Date(1072924215250); d.setUTCHours(25);", "1073007015250"},
        {"d = new Date(1072924215250); d.setUTCHours(0, 0, 0, 0);", "1072915200000"},
        {"d = new Date(1072924215250); d.setUTCMinutes(-1);", "1072922355250"},
        {"d = new Date(1072924215250); d.setUTCSeconds(0, 'x');", "1072924200250"},
        {"d = new Date(1072924215250); d.setUTCMilliseconds(-250);", "1072924214750"},
        {"d = new Date(1072924215250); d.setUTCDate(1.99);", "1072924215250"},
        {"d = new Date(1072924215250); d.setUTCMonth('1'); d.getTime();", "1072924215250"},
        // setTime takes any number in range as it is.
        {"d = new Date(0); d.setTime(1.5e3) + ' ' + d.getUTCMilliseconds();", "\"1500 500\""},
        {"d = new Date(0); d.setTime(-8.64e15);", "-8640000000000000"},
        {"d = new Date(5); d.setTime(9e15) + ' ' + d.setTime('7') + ' ' + d.setTime();", "\"5 5 5\""},
        {"d = new Date(5); d.setTime(1 / 0) + ' ' + d.setTime(0 / 0);", "\"5 5\""},
        // Fractions are dropped only on the way out.
        {"d = new Date(1.75); d.getTime() + ' ' + d.getUTCMilliseconds();", "\"1 1\""},
        {"d = new Date(-0.5); d.getTime() + ' ' + d.getUTCMilliseconds() + ' ' + d.getUTCFullYear();",
         "\"0 999 1969\""},
    };
    // The -0.5 row shows that the stored value keeps its fraction. getTime cuts it toward zero and
    // prints 0, while the components floor it to Dec 31 1969 23:59:59.999.
    CheckAllZones(cases);
}

TEST_F(DateTest, LeapYears)
{
    // In the non-leap years 1900 and 2100, Feb 29 rolls over to Mar 1. Dec 31 minus Jan 1 measures
    // 365 days in a leap year and 364 otherwise. Date.UTC(0, 1, 29) reads back day 29, so year 0
    // is kept as given and counts as a leap year; with 1900 added it would roll over to Mar 1.
    const ScriptCase cases[] = {
        {"Date.UTC(1900, 1, 29) == Date.UTC(1900, 2, 1);", "true"},
        {"Date.UTC(2100, 1, 29) == Date.UTC(2100, 2, 1);", "true"},
        {"d = new Date(Date.UTC(2000, 1, 29)); d.getUTCMonth() + '/' + d.getUTCDate() + ' ' + d.getUTCDay();",
         "\"1/29 2\""},
        {"d = new Date(Date.UTC(2004, 1, 29)); d.getUTCMonth() + '/' + d.getUTCDate() + ' ' + d.getUTCDay();",
         "\"1/29 0\""},
        {"Date.UTC(2004, 1, 29);", "1078012800000"},
        {"Date.UTC(2004, 11, 31) - Date.UTC(2004, 0, 1);", "31536000000"},  // 365 days: a leap year
        {"Date.UTC(1900, 11, 31) - Date.UTC(1900, 0, 1);", "31449600000"},  // 364 days
        {"Date.UTC(2000, 11, 31) - Date.UTC(2000, 0, 1);", "31536000000"},
        {"Date.UTC(2100, 11, 31) - Date.UTC(2100, 0, 1);", "31449600000"},
        {"new Date(Date.UTC(1900, 1, 28) + 86400000).toGMTString();", "\"Thu, 01 Mar 1900 00:00:00 GMT\""},
        {"new Date(Date.UTC(2100, 1, 28) + 86400000).toGMTString();", "\"Mon, 01 Mar 2100 00:00:00 GMT\""},
        // The last day of a leap year and the first of the next.
        {"d = new Date(Date.UTC(2004, 11, 31, 23, 59, 59, 999)); d.getUTCFullYear() + ' ' + d.getUTCMonth() + ' ' + "
         "d.getUTCDate(); ",
         "\"2004 11 31\""},
        {"new Date(Date.UTC(2005, 0, 1)).getUTCFullYear();", "2005"},
        {"new Date(Date.UTC(-1, 11, 31)).getUTCFullYear() + ' ' + new Date(Date.UTC(0, 1, 29)).getUTCDate();",
         "\"-1 29\""},
    };
    CheckAllZones(cases);
}

TEST_F(DateTest, ConstructorFormsInEachZone)
{
    // Local constructor fields give local midnight, so new Date(2000, 0, 1) stores 946702800000 in
    // kWest, which is 18000000 (five hours) after the UTC value. A month of 1.7 floors to 1, and
    // '5' and null keep the defaults of month 0 and day 1. 4294969300 minus 2^32 is 2004, and
    // month 14 of 2004 is March 2005.
    const ZoneCase cases[] = {
        {"new Date(2000, 0, 1).getTime();", "946684800000", "946702800000", "946652400000"},
        {"d = new Date(2000, 0, 1); d.getFullYear() + ' ' + d.getMonth() + ' ' + d.getDate() + ' ' + d.getHours();",
         "\"2000 0 1 0\"", "\"2000 0 1 0\"", "\"2000 0 1 0\""},
        {"d = new Date(2004, 1, 29, 13, 45, 30, 250); d.getTime() + ' ' + d.toString();",
         "\"1078062330250 Sun Feb 29 13:45:30 GMT+000 2004\"", "\"1078080330250 Sun Feb 29 13:45:30 GMT-500 2004\"",
         "\"1078029930250 Sun Feb 29 13:45:30 GMT+900 2004\""},
        // Floats are floored; other types keep the default.
        {"new Date(2004, 1.7).getTime();", "1075593600000", "1075611600000", "1075561200000"},
        {"new Date(2004, '5', null).getTime();", "1072915200000", "1072933200000", "1072882800000"},
        {"new Date(4294969300, 0).getFullYear();", "2004", "2004", "2004"},  // the low 32 bits
        {"new Date(2004, 14).getTime();", "1109635200000", "1109653200000", "1109602800000"},
        // Fields out of range give 0 before the zone is added.
        {"new Date(300000, 0).getTime();", "0", "18000000", "-32400000"},
        {"new Date(2004, 0, 1 / 0).getTime();", "0", "18000000", "-32400000"},
        {"new Date(99, 0).getYear() + ' ' + new Date(2005, 0).getYear() + ' ' + new Date(1900, 0).getYear() + ' ' + "
         "new Date(1899, 11, 31).getYear() + ' ' + new Date(1999, 11, 31).getYear();",
         "\"99 2005 0 1899 99\"", "\"99 2005 0 1899 99\"", "\"99 2005 0 1899 99\""},
        // One argument: a time value, or a date text.
        {"new Date(1073038830123).getTime();", "1073038830123", "1073038830123", "1073038830123"},
        {"new Date('Jan 2 2004 10:20:30 GMT').getTime();", "1073038830000", "1073038830000", "1073038830000"},
        {"new Date('1/2/2004').getTime();", "1073001600000", "1073019600000", "1072969200000"},
        {"new Date(-8.64e15).getTime() + ' ' + new Date(8.64e15).getTime();",
         "\"-8640000000000000 8640000000000000\"", "\"-8640000000000000 8640000000000000\"",
         "\"-8640000000000000 8640000000000000\""},
        {"new Date(9e15).getTime() + ' ' + new Date(-8640000000000001).getTime() + ' ' + new Date(1 / 0).getTime();",
         "\"0 0 0\"", "\"0 0 0\"", "\"0 0 0\""},
        {"new Date('Jan 1 300000 GMT').getTime();", "0", "0", "0"},
    };
    CheckZones(cases);
}

TEST_F(DateTest, ParsedFormsInEachZone)
{
    // With no zone in the text, the local zone applies, so kWest adds 18000000 to the UTC column
    // and kEast subtracts 32400000. '2/9/04' is Feb 9 1904, because a two-digit year after "/"
    // gets 1900 added. 'ju' reads as July and 'ma' as May. Month 0 in '0/5/2004' gives Dec 5 2003,
    // and 'Jan 32 2004' gives Feb 1. A "(" comment that is never closed is skipped to the end of
    // the text.
    const ZoneCase cases[] = {
        {"Date.parse('1/2/2004');",
         "1073001600000", "1073019600000", "1072969200000"},
        {"Date.parse('2/9/04');",
         "-2079475200000", "-2079457200000", "-2079507600000"},
        {"Date.parse('Feb 9 99');",
         "918518400000", "918536400000", "918486000000"},
        {"Date.parse('Feb 29 1900');",
         "-2203891200000", "-2203873200000", "-2203923600000"},
        {"Date.parse('Feb 29 2100 1:02:03');",
         "4107546123000", "4107564123000", "4107513723000"},
        {"Date.parse('february 29, 2004 11:59:59 pm');",
         "1078099199000", "1078117199000", "1078066799000"},
        {"Date.parse('Feb 29 2004 12:00 AM');",
         "1078012800000", "1078030800000", "1077980400000"},
        {"Date.parse('12:05:01 AM Feb 29 2004');",
         "1078013101000", "1078031101000", "1077980701000"},
        {"Date.parse('2004 jan 5 12:30 pm');",
         "1073305800000", "1073323800000", "1073273400000"},
        {"Date.parse('ju 4 2004');",
         "1088899200000", "1088917200000", "1088866800000"},
        {"Date.parse('ma 4 2004');",
         "1083628800000", "1083646800000", "1083596400000"},
        {"Date.parse('SEPT 4 2004 (a (nested) comment) 4:05');",
         "1094270700000", "1094288700000", "1094238300000"},
        {"Date.parse('\\tJan\\n2,2004\\r');",
         "1073001600000", "1073019600000", "1072969200000"},
        {"Date.parse('Sat, 0/5/2004');",
         "1070582400000", "1070600400000", "1070550000000"},
        {"Date.parse('Jan 2 2004 10:20:30 (open');",
         "1073038830000", "1073056830000", "1073006430000"},
        {"Date.parse('Jan 2 2004 10:20:30 (');",
         "1073038830000", "1073056830000", "1073006430000"},
        {"Date.parse('Jan 2 2004 10:20');",
         "1073038800000", "1073056800000", "1073006400000"},
        {"Date.parse('Jan 2 1500');",
         "-14831683200000", "-14831665200000", "-14831715600000"},
        {"Date.parse('Thursday Jan 32 2004');",
         "1075593600000", "1075611600000", "1075561200000"},
    };
    CheckZones(cases);
}

TEST_F(DateTest, ParsedFormsWithZones)
{
    // An explicit zone in the text replaces the engine's zone, so one expectation serves all three
    // zones. 'Feb 9 2004 10:00' is 1076320800000 as UTC: GMT+5 subtracts five hours to give
    // 1076302800000, +05:30 subtracts five and a half hours, -0230 adds two and a half hours, and
    // EST adds five hours. 'Jan 1 1970 GMT+0100 GMT' gives 0, not -3600000.
    const ScriptCase cases[] = {
        {"Date.parse('Jan 2 2004 10:20:30 GMT');", "1073038830000"},
        {"Date.parse('Jan 2 2004 10:20:30 ut');", "1073038830000"},
        {"Date.parse('Jan 2 2004 10:20:30 UTC');", "1073038830000"},
        {"Date.parse('Tue, 10 Feb 2004 12:00 PM GMT+0100');", "1076410800000"},
        {"Date.parse('Mon Feb 9 2004 10:00 GMT-0500');", "1076338800000"},
        {"Date.parse('Feb 9 2004 10:00 GMT+5');", "1076302800000"},
        {"Date.parse('Feb 9 2004 10:00 +05:30');", "1076301000000"},
        {"Date.parse('Feb 9 2004 10:00 -0230');", "1076329800000"},
        {"Date.parse('Feb 9 2004 10:00 EST');", "1076338800000"},
        {"Date.parse('Feb 9 2004 10:00 edt');", "1076335200000"},
        {"Date.parse('Feb 9 2004 10:00 CST');", "1076342400000"},
        {"Date.parse('Feb 9 2004 10:00 CDT');", "1076338800000"},
        {"Date.parse('Feb 9 2004 10:00 MST');", "1076346000000"},
        {"Date.parse('Feb 9 2004 10:00 MDT');", "1076342400000"},
        {"Date.parse('Feb 9 2004 10:00 PST');", "1076349600000"},
        {"Date.parse('Feb 9 2004 10:00 PDT');", "1076346000000"},
        {"Date.parse('12/31/1969 23:59:59 GMT');", "-1000"},
        {"Date.parse('Jan 1 1970 GMT+0100 GMT');", "0"},
        {"Date.parse('Jan 2 2004 10:20:30 GMT (comment ( with ) more) ');", "1073038830000"},
        {"Date.parse('Jan 2 2004 10:20:30 GMT' + String.fromCharCode(233) + ',');", "1073038830000"},
        {"Date.parse(5) + ' ' + Date.parse(2.7) + ' ' + Date.parse(-2.7) + ' ' + Date.parse();", "\"5 2 -2 0\""},
        {"Date.parse(9e15) + ' ' + Date.parse('Jan 1 300000 GMT');", "\"0 0\""},
        {"Date.UTC(2004, 1, 29, 12, 30, 15, 500);", "1078057815500"},
        {"Date.UTC() + ' ' + Date.UTC(2000) + ' ' + Date.UTC(2004, 'x', 5) + ' ' + Date.UTC(2004, 0, 5.9);",
         "\"0 946684800000 1073260800000 1073260800000\""},
        {"Date.UTC(1969, 11, 31, 23, 59, 59, 999);", "-1"},
        {"Date.UTC(300000, 0) + ' ' + Date.UTC(275760, 8, 13) + ' ' + Date.UTC(275760, 8, 13, 0, 0, 0, 1);",
         "\"0 8640000000000000 0\""},
    };
    // Date.parse of a number cuts it toward zero (2.7 gives 2, -2.7 gives -2), and with no
    // argument it gives 0. Date.UTC one millisecond past 8.64e15 gives 0.
    CheckAllZones(cases);
}

TEST_F(DateTest, TextsThatAreNoDateGiveTheCurrentTime)
{
    // Each text must fall back to the current time, both under Date.parse and under new Date.
    const char* texts[] = {
        "'garbage'",
        "''",
        "'Jan 2'",                         // no year
        "'2004'",                          // no month or day
        "'Jan 2 2004 x'",                  // a one-letter word
        "'Jan 2 2004 10.5'",               // a number followed by "."
        "'Jan Feb 2 2004'",                // two months
        "'Jan 2 2004 1999'",               // two years
        "'Jan 2 2004 10:20:30:40'",        // a third ":" number
        "'1/2/3/2004'",                    // a third "/" number
        "'Jan 2 2004 13:00 pm'",           // pm after 12
        "'Jan 2 2004 am'",                 // am without an hour
        "'Jan 2 2004x'",                   // a year followed by a letter
        "'Jan 2 2004 10 20 30 40'",        // a number with nowhere to go
        "'Jan 2 2004 GMT+0100 +0200'",     // a second non-zero offset
        "'Jan 2 2004 Tuesdays'",           // longer than the word
        "'Jan 2 2004 10:20 ' + String.fromCharCode(0x4E00)",  // no ANSI form: "?"
        "'1970-01-02'",                    // a year followed by "-"
        "'Jan 2 2004 *'",
        "'Feb 9 04'",                      // a two-digit year needs "/" or 70 and more
        "'12:00 AM Feb 29 2004'",          // after hh:mm the next number is the seconds: no day
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // A new engine in kWest for each text. The fallback reads the clock, so the zone does not
        // change the outcome.
        SetDateZoneOverride(kWest);
        NewEngine();
        EXPECT_EQ(RunBetweenClockReadings(FallsBackToNow(text)), "true");
        // new Date(text) falls back the same way.
        EXPECT_EQ(RunBetweenClockReadings(std::string("a = new Date().getTime(); p = new Date(") + text +
                      ").getTime(); b = new Date().getTime(); a <= p && p <= b;"),
                  "true");
        // Text that is not a date must fall back silently, without a warning.
        EXPECT_EQ(TakeTrace(), "");
    }
}

TEST_F(DateTest, CurrentTime)
{
    using namespace std::chrono;
    // Milliseconds since the epoch, the same scale as getTime, so t can be compared with the
    // readings directly.
    auto now = [] { return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count(); };
    for (int zone : {kUtc, kWest, kEast}) {
        SCOPED_TRACE(zone);
        SetDateZoneOverride(zone);
        NewEngine();
        // Tried again when the wall clock was stepped in between (see above).
        long long before = 0, t = 0, after = 0;
        // Up to three tries; the EXPECTs below still check the last try.
        for (int attempt = 0; attempt < 3; ++attempt) {
            before = now();
            t = std::stoll(Run("new Date().getTime();"));
            after = now();
            if (before <= t && t <= after)
                break;
        }
        EXPECT_LE(before, t);
        EXPECT_LE(t, after);
        // Other single arguments and the call form give the current time too;
        // the call form's text is the local form (to the second).
        EXPECT_EQ(RunBetweenClockReadings("a = new Date().getTime(); p = new Date(true).getTime(); q = new Date(null).getTime(); "
                      "r = new Date(0 / 0).getTime(); b = new Date().getTime(); a <= p && p <= q && q <= r && r <= b;"),
                  "true");
        // a is rounded down to a whole second because the call form's text carries only seconds,
        // so its parsed value can be up to 999 ms below the first reading. The double modulo keeps
        // the remainder non-negative even for a negative a. For example, 1073038830123 becomes
        // 1073038830000.
        EXPECT_EQ(RunBetweenClockReadings("a = new Date().getTime(); a = a - (a % 1000 + 1000) % 1000; p = Date.parse(Date(1, 2, 3)); "
                      "b = new Date().getTime(); a <= p && p <= b;"),
                  "true");
        // Called without new, Date gives a string, not an object.
        EXPECT_EQ(Run("typeof Date();"), "\"string\"");
    }
}

TEST_F(DateTest, ClassValueAndInstances)
{
    // The class value prints as "[object Date]". A row with a third string expects that warning in
    // the trace. Subtraction and comparison work on the time values, so 5000 minus 2000 gives
    // 3000. A property added to one instance does not appear on another.
    const ScriptCase cases[] = {
        {"Date.toString();", "\"[object Date]\""},
        {"'' + Date;", "\"[object Date]\""},
        // Methods of instances are not methods of the class value.
        {"Date.getTime();", "undefined", "Warning: unknown method \"getTime\"\r\n"},
        {"Date.toGMTString();", "undefined", "Warning: unknown method \"toGMTString\"\r\n"},
        {"Date.UTC(1) + Date.parse();", "-62135596800000"},  // no 1900 for small years here
        {"typeof new Date(0);", "\"object\""},
        {"new Date(5000) - new Date(2000);", "3000"},
        {"new Date(5000) > new Date(2000);", "true"},
        {"d = new Date(0); d.note = 'x'; d.note + d.getTime();", "\"x0\""},
        {"d = new Date(0); e = new Date(0); d.note = 1; e.note;", "undefined",
         "Warning: using undefined property \"note\"\r\n"},
        // Many instances come and go through the collector.
        {"for (i = 0; i < 20000; i++) d = new Date(i); d.getTime();", "19999"},
    };
    // UTC alone is enough here, since none of these rows depends on the zone.
    CheckIn(kUtc, cases);
}

TEST_F(DateTest, ZoneIsFixedWhenTheContextIsMade)
{
    // The engine made under kWest keeps 300 after the override changes to kEast. Only the next
    // NewEngine picks up -540.
    SetDateZoneOverride(kWest);
    NewEngine();
    SetDateZoneOverride(kEast);
    EXPECT_EQ(Run("new Date(0).getTimezoneOffset();"), "300");
    NewEngine();
    EXPECT_EQ(Run("new Date(0).getTimezoneOffset();"), "-540");
}

// The system's own offset, without the forced one.
TEST_F(DateTest, SystemZoneIsWhatDateUses)
{
    // With no override, the engine uses the system offset, and both readings must match it.
    SetDateZoneOverride(std::nullopt);
    NewEngine();
    int system = SystemZoneOffsetMinutes();
    EXPECT_EQ(Run("new Date(0).getTimezoneOffset();"), std::to_string(system));
    EXPECT_EQ(DateZoneOffsetMinutes(), system);
}

#if !defined(_WIN32)
// The C library's rules for the TZ variable.
class DateSystemZoneTest : public DateTest {
protected:
    // Saves TZ so the destructor can put it back; saved_ stays empty when TZ was unset.
    DateSystemZoneTest()
    {
        if (const char* tz = std::getenv("TZ"))
            saved_ = tz;
    }
    ~DateSystemZoneTest() override
    {
        // Restores TZ, or unsets it again, and then calls tzset so the C library reads the
        // restored value for the tests that follow.
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    std::string OffsetUnder(const char* tz)
    {
        // TZ is set before the new engine is made, because an engine takes its zone when it is
        // made.
        setenv("TZ", tz, 1);
        SetDateZoneOverride(std::nullopt);
        NewEngine();
        return Run("new Date(0).getTimezoneOffset();");
    }

    std::optional<std::string> saved_;
};

TEST_F(DateSystemZoneTest, ReadsTheZoneFromTz)
{
    // POSIX TZ offsets count hours west, the same sign as the zone number, so "XXX+5" gives 300
    // and "YYY-9" gives -540.
    EXPECT_EQ(OffsetUnder("UTC0"), "0");
    EXPECT_EQ(OffsetUnder("XXX+5"), "300");
    EXPECT_EQ(OffsetUnder("YYY-9"), "-540");
    // Still uses the engine made under "YYY-9", so the local form shows GMT+900.
    EXPECT_EQ(Run("new Date(0).toString();"), "\"Thu Jan 01 09:00:00 GMT+900 1970\"");
    EXPECT_EQ(OffsetUnder("ZZZ-5:30"), "-330");
    // Standard or daylight time, whichever is in effect now.
    std::string eastern = OffsetUnder("EST5EDT,M3.2.0,M11.1.0");
    // The result depends on whether daylight time is in effect on the day the test runs, so either
    // value passes.
    EXPECT_TRUE(eastern == "300" || eastern == "240") << eastern;
}
#endif

} // namespace
} // namespace zelph::test
