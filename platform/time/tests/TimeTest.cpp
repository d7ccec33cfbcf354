/*
 * Checks the calendar, the clock service, number formatting and rounding, mostly through tables of
 * inputs with their expected results. The calendar, formatting and rounding tests are pure
 * calculations and can run in any order. The clock test replaces the process-wide time source and
 * so must put the system clock back before it ends. Its checks are EXPECT ones, which carry on
 * after a failure and still reach that reset.
 */
#include <optional>

#include <gtest/gtest.h>

#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"
#include "platform/time/NumberFormat.h"
#include "platform/time/Rounding.h"

using drift::Calendar;
using drift::NumberFormat;

// Splits tick counts into date fields, compares them with known dates, then joins the fields again
// and expects the same ticks.
TEST(Calendar, TicksToUtcDateAndBack) {
    struct Case {
        std::int64_t ticks;
        // Days of the year count from 1, while days of the week count from 0 for Sunday:
        // 2000-12-31 is day 366 and weekday 0.
        int year, month, day, dayOfYear, dayOfWeek, hour, minute, second, millisecond;
    };
    // The rows sit on the edges of the calendar rules: the first and last tick, the leap day of
    // 2000 (divisible by 400), and 1 March, which is day 61 in 2004 but day 60 in 2018. The row
    // with 4567 spare ticks expects millisecond 123, so the part below a millisecond must not leak
    // into the fields.
    const Case cases[] = {
        {0, 1, 1, 1, 1, 1, 0, 0, 0, 0},
        {drift::UnixEpochTicks, 1970, 1, 1, 1, 4, 0, 0, 0, 0},
        {630822816000000000, 2000, 1, 1, 1, 6, 0, 0, 0, 0},
        {630873792000000000, 2000, 2, 29, 60, 2, 0, 0, 0, 0},
        {631138176000000000, 2000, 12, 31, 366, 0, 0, 0, 0, 0},
        {632136960000000000, 2004, 3, 1, 61, 1, 0, 0, 0, 0},
        {636554592000000000, 2018, 3, 1, 60, 4, 0, 0, 0, 0},
        {638396640000000000, 2024, 1, 1, 1, 1, 0, 0, 0, 0},
        {638445024000000000 + 13 * drift::TicksPerHour + 5 * drift::TicksPerMinute + 9 * drift::TicksPerSecond +
             123 * drift::TicksPerMillisecond + 4567,
         2024, 2, 26, 57, 1, 13, 5, 9, 123},
        {drift::MaxTicks, 9999, 12, 31, 365, 5, 23, 59, 59, 999},
    };
    for (const Case& c : cases) {
        drift::UtcDate d = Calendar::FromTicks(c.ticks);
        EXPECT_EQ(d.year, c.year) << c.ticks;
        EXPECT_EQ(d.month, c.month) << c.ticks;
        EXPECT_EQ(d.day, c.day) << c.ticks;
        EXPECT_EQ(d.dayOfYear, c.dayOfYear) << c.ticks;
        EXPECT_EQ(d.dayOfWeek, c.dayOfWeek) << c.ticks;
        EXPECT_EQ(d.hour, c.hour) << c.ticks;
        EXPECT_EQ(d.minute, c.minute) << c.ticks;
        EXPECT_EQ(d.second, c.second) << c.ticks;
        EXPECT_EQ(d.millisecond, c.millisecond) << c.ticks;
        // ToTicks takes nothing finer than milliseconds, so the leftover ticks are added back
        // before comparing.
        auto back = Calendar::ToTicks(d.year, d.month, d.day, d.hour, d.minute, d.second, d.millisecond);
        // ASSERT ends the test here, because the next line reads the optional's value.
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back + d.subMillisecondTicks, c.ticks);
    }
    // Every day of a leap and a common year.
    for (int year : {1900, 2023, 2024}) {
        // The length of the year comes from IsLeapYear and is checked against the other two
        // functions: start plus that many days must fall in the next year, and one day less must
        // be the last day. 1900 is a common year, being divisible by 100 but not by 400.
        std::int64_t start = *Calendar::ToTicks(year, 1, 1);
        int days = Calendar::IsLeapYear(year) ? 366 : 365;
        EXPECT_EQ(Calendar::FromTicks(start + days * drift::TicksPerDay).year, year + 1);
        EXPECT_EQ(Calendar::FromTicks(start + (days - 1) * drift::TicksPerDay).dayOfYear, days);
    }
    // Dates that do not exist give an empty result instead of rolling over into the next month,
    // year or day.
    EXPECT_FALSE(Calendar::ToTicks(2023, 2, 29).has_value());
    EXPECT_FALSE(Calendar::ToTicks(2024, 13, 1).has_value());
    EXPECT_FALSE(Calendar::ToTicks(2024, 1, 1, 24).has_value());
    EXPECT_TRUE(Calendar::ToTicks(2024, 2, 29).has_value());
    // Negative ticks lie before the first date, and the year is still reported as 1.
    EXPECT_EQ(Calendar::FromTicks(-5).year, 1);
}

TEST(Calendar, Formats) {
    // 678 ms is 6,780,000 ticks, so with 9123 more the seven-digit fraction is 6789123.
    std::int64_t t = *Calendar::ToTicks(2024, 3, 7, 9, 4, 5, 678) + 9123;
    EXPECT_EQ(Calendar::TimeOfDayText(t), "09:04:05.6789");
    EXPECT_EQ(Calendar::DateText(t), "03/07/2024");
    EXPECT_EQ(Calendar::Format(t, "yyyy-MM-dd HH:mm:ss.fffffff"), "2024-03-07 09:04:05.6789123");
    // Single letters print without zero padding. The quoted word and the escaped H are copied as
    // text, so H does not print the hour.
    EXPECT_EQ(Calendar::Format(t, "d/M/yy h:mm tt 'at' \\H"), "7/3/24 9:04 AM at H");
    EXPECT_EQ(Calendar::MidnightOf(t), *Calendar::ToTicks(2024, 3, 7));
}

// Each row pairs a text with its ticks, or with nullopt where the parser must refuse it.
TEST(Calendar, Iso8601ReadsTheWireFormsAndRefusesTheRest) {
    const std::int64_t second = *Calendar::ToTicks(2024, 3, 1, 12, 0, 5);
    struct Case {
        const char* text;
        std::optional<std::int64_t> ticks;
    };
    // Accepted forms may use T or a space and may omit the Z. Refused ones include a point with no
    // digits after it, a zone offset, a one-digit month, and fields out of range such as hour 24,
    // second 60 or year 0000.
    const Case cases[] = {
        {"2024-03-01T12:00:05.250Z", second + 250 * drift::TicksPerMillisecond},
        {"2024-03-01T12:00:05.250", second + 250 * drift::TicksPerMillisecond},
        {"2024-03-01 12:00:05.5Z", second + drift::TicksPerSecond / 2},
        {"2024-03-01T12:00:05.1234567Z", second + 1234567},
        {"2024-03-01T12:00:05.123456789Z", second + 1234567},   // past the tick: dropped
        {"2024-03-01T12:00:05Z", second},
        {"2024-03-01T12:00:05", second},
        {"0001-01-01T00:00:00Z", 0},
        {"9999-12-31T23:59:59.9999999Z", drift::MaxTicks},
        {"2024-02-29T00:00:00Z", *Calendar::ToTicks(2024, 2, 29)},
        {"", std::nullopt},
        {"2024-03-01", std::nullopt},
        {"2024-03-01T12:00:05.Z", std::nullopt},
        {"2024-03-01T12:00:05.250+09:00", std::nullopt},
        {"2024-03-01T12:00:05.250ZZ", std::nullopt},
        {"2024-03-01X12:00:05Z", std::nullopt},
        {"2024/03/01T12:00:05Z", std::nullopt},
        {"2024-3-01T12:00:05Z", std::nullopt},
        {"2023-02-29T00:00:00Z", std::nullopt},
        {"2024-13-01T00:00:00Z", std::nullopt},
        {"2024-03-01T24:00:00Z", std::nullopt},
        {"2024-03-01T12:60:00Z", std::nullopt},
        {"2024-03-01T12:00:60Z", std::nullopt},
        {"0000-01-01T00:00:00Z", std::nullopt},
    };
    // Comparing optionals covers both outcomes at once: a wrong value fails, and so does a refusal
    // or acceptance that was not expected.
    for (const Case& c : cases) EXPECT_EQ(Calendar::ParseIso8601(c.text), c.ticks) << c.text;

    // 9999 ticks is one short of a millisecond, and the text still says .250: the fraction is cut,
    // not rounded. For MaxTicks below, rounding up would run past year 9999.
    EXPECT_EQ(Calendar::FormatIso8601(second + 250 * drift::TicksPerMillisecond + 9999), "2024-03-01T12:00:05.250Z");
    EXPECT_EQ(Calendar::FormatIso8601(drift::UnixEpochTicks), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(Calendar::FormatIso8601(drift::MaxTicks), "9999-12-31T23:59:59.999Z");
    // The round trip is exact only because this value is a whole number of milliseconds.
    EXPECT_EQ(Calendar::ParseIso8601(Calendar::FormatIso8601(second + 7 * drift::TicksPerMillisecond)),
              second + 7 * drift::TicksPerMillisecond);
}

TEST(Clock, FakeClockIsFrozenUntilAdvanced) {
    std::int64_t noon = *Calendar::ToTicks(2024, 5, 1, 12, 0, 0);
    drift::FakeClockSource& fake = drift::Clock::SetFake(noon);
    // The offset affects only the local reading checked below; the UTC readings stay as they were.
    fake.SetLocalOffsetTicks(9 * drift::TicksPerHour);
    EXPECT_EQ(drift::Clock::UtcNowTicks(), noon);
    EXPECT_EQ(drift::Clock::RealTimeSeconds(), 0.0);
    drift::Clock::Advance(12.5);
    // 125 tenths of a second keeps the expected value in integers; it equals the 12.5 s just
    // advanced.
    EXPECT_EQ(drift::Clock::UtcNowTicks(), noon + 125 * drift::TicksPerSecond / 10);
    EXPECT_EQ(drift::Clock::RealTimeSeconds(), 12.5);
    EXPECT_EQ(drift::Clock::LocalNowTicks(), noon + 125 * drift::TicksPerSecond / 10 + 9 * drift::TicksPerHour);
    EXPECT_EQ(drift::Clock::UtcTodayTicks(), *Calendar::ToTicks(2024, 5, 1));
    drift::Clock::SetFake(noon);
    EXPECT_EQ(drift::Clock::RealTimeSeconds(), 12.5); // only the wall clock moved

    // Puts the system clock back for later tests. What follows runs on real time, so it can check
    // only bounds: a date after the start of 2020, and a monotonic reading that does not fall. Two
    // readings may be equal, hence GE.
    drift::Clock::Reset();
    std::int64_t now = drift::Clock::UtcNowTicks();
    EXPECT_GT(now, *Calendar::ToTicks(2020, 1, 1));
    double a = drift::Clock::RealTimeSeconds();
    EXPECT_GE(drift::Clock::RealTimeSeconds(), a);
}

// The type of each argument matters, because integers, floats and doubles take different paths:
// 2.5f uses the float overload, while 1234567 goes through the integer template.
TEST(NumberFormat, PatternsTable) {
    struct Case {
        std::string got;
        const char* expected;
    };
    // Ties go away from zero, so 2.5f gives 3 and 0.125 gives 0.13, unlike the half-to-even
    // functions tested below. -1.996 checks a carry through two nines, and -0.001 that a value
    // rounded to zero loses its minus.
    const Case cases[] = {
        {NumberFormat::Format(1234567, "#,##0"), "1,234,567"},
        {NumberFormat::Format(0, "#,##0"), "0"},
        {NumberFormat::Format(-1234, "#,##0"), "-1,234"},
        {NumberFormat::Format(999, "#,##0"), "999"},
        {NumberFormat::Format(1200, "x#,##0"), "x1,200"},
        {NumberFormat::Format(std::int64_t{9223372036854775807}, "#,##0"), "9,223,372,036,854,775,807"},
        {NumberFormat::Format(1234.5, "#,##0"), "1,235"},
        {NumberFormat::Format(2.5f, "#,##0"), "3"},
        {NumberFormat::Format(83.456, "0.##"), "83.46"},
        {NumberFormat::Format(83.45f, "0.##"), "83.45"},
        {NumberFormat::Format(83.4f, "0.##"), "83.4"},
        {NumberFormat::Format(83.0f, "0.##"), "83"},
        {NumberFormat::Format(0.005, "0.##"), "0.01"},
        {NumberFormat::Format(-0.001, "0.##"), "0"},
        {NumberFormat::Format(7, "0.##"), "7"},
        {NumberFormat::Format(3.14159, "F2"), "3.14"},
        {NumberFormat::Format(2.0f, "F2"), "2.00"},
        {NumberFormat::Format(0.125, "F2"), "0.13"},
        {NumberFormat::Format(1.005, "F2"), "1.00"}, // 1.005 is 1.00499999999999989... in binary
        {NumberFormat::Format(-1.996, "F2"), "-2.00"},
        {NumberFormat::Format(12, "F2"), "12.00"},
        {NumberFormat::Format(1234567.891, "N2"), "1,234,567.89"},
        {NumberFormat::Format(5, "D3"), "005"},
        {NumberFormat::Format(7, "00"), "07"},
        {NumberFormat::Format(0.256, "0%"), "26%"},
        {NumberFormat::Format(1.5, "0.0' s'"), "1.5 s"},
        {NumberFormat::General(0.1f), "0.1"},
        {NumberFormat::General(1.0f / 3.0f), "0.33333334"},
        {NumberFormat::General(83.45f), "83.45"},
        {NumberFormat::General(-2.0f), "-2"},
        {NumberFormat::General(1e20), "1E+20"},
        {NumberFormat::General(1e8f), "1E+08"},
        {NumberFormat::General(1234567.0f), "1234567"},
        {NumberFormat::General(0.0001), "0.0001"},
        {NumberFormat::General(0.00001), "1E-05"},
        {NumberFormat::General(0.1 + 0.2), "0.30000000000000004"},
        {NumberFormat::Format(12, ""), "12"},
        {NumberFormat::Format(std::nan(""), "0.##"), "NaN"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

// Ties go to the even neighbour, so 2.5 goes down and 3.5 goes up; 2.6f is no tie and simply goes
// to the nearest. The results rely on the default floating-point rounding mode.
TEST(Rounding, HalfToEven) {
    EXPECT_EQ(drift::RoundHalfEven(2.5), 2.0);
    EXPECT_EQ(drift::RoundHalfEven(3.5), 4.0);
    EXPECT_EQ(drift::RoundHalfEven(-2.5f), -2.0f);
    EXPECT_EQ(drift::RoundHalfEven(2.6f), 3.0f);
    EXPECT_EQ(drift::RoundHalfEvenToInt(0.5), 0);
    EXPECT_EQ(drift::RoundHalfEvenToInt(1.5), 2);
    // Too large for an int, so the result stops at the largest one.
    EXPECT_EQ(drift::RoundHalfEvenToInt(1e12), 2147483647);
    EXPECT_EQ(drift::RoundHalfEvenToInt64(834500.5), 834500);
    // 83.45 s -> 834500 on the leaderboard scale, and back to hundredths.
    EXPECT_EQ(1200000 - drift::RoundHalfEvenToInt(83.45 * 10000), 365500);
    // 834500 * 0.0001 * 100 may land slightly beside 8345, and rounding removes that error before
    // the last scaling. The cast then gives the same float as the literal.
    EXPECT_EQ(static_cast<float>(drift::RoundHalfEven((1200000 - 365500) * 0.0001 * 100) * 0.01), 83.45f);
}
