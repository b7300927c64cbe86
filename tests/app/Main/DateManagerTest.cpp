// The seasonal date rules: the server's date text read exactly as dd.MM.yyyy, and the season
// from 25 November to 7 January, both ends included, across the turn of the year.
#include <gtest/gtest.h>

#include "Scripts/Main/DateManager.h"
#include "engine/core/Log.h"

namespace tailor {
namespace {

// Table-driven checks of two separate steps: taking a date out of a JSON reply, and deciding
// whether a date lies in the season. Each row pairs an input with its expected answer, and a
// failure prints the input. Date::Min() stands for a refused reply in the first table and is out
// of season in the second, so a reply that could not be read never switches the season on.
struct ReadCase {
  const char* reply;
  Date want;  // Date::Min(): refused
};

TEST(DateManager, ReadsTheDateOnlyWhenWrittenExactly) {
  const Date none = Date::Min();
  const ReadCase cases[] = {
      {R"({"current_date": "25.11.2024"})", {2024, 11, 25}},
      {R"({"current_date": "01.01.2025"})", {2025, 1, 1}},
      {R"({"current_date": "29.02.2024"})", {2024, 2, 29}},  // a leap day
      {R"({"other": 1, "current_date": "07.01.2025"})", {2025, 1, 7}},
      {R"({"current_date": "2024-12-25"})", none},
      {R"({"current_date": "29.02.2023"})", none},  // no such day
      {R"({"current_date": "31.04.2024"})", none},
      {R"({"current_date": "00.12.2024"})", none},
      {R"({"current_date": "5.11.2024"})", none},
      {R"({"current_date": " 25.11.2024"})", none},
      {R"({"current_date": "25.11.2024 "})", none},
      {R"({"current_date": "25/11/2024"})", none},
      {R"({"current_date": "+5.11.2024"})", none},
      {R"({"current_date": 25112024})", none},
      {R"({"date": "25.11.2024"})", none},
      {R"(["25.11.2024"])", none},
      {"25.11.2024", none},
      {"", none},
  };
  for (const ReadCase& c : cases) {
    // Emptied for each row, since a message left by an earlier refused row would fail the check
    // for a good date.
    Log::Clear();
    const Date got = DateManager::GetDateFromJson(c.reply);
    EXPECT_EQ(got, c.want) << c.reply;
    // Checked both ways: a refused reply must log this text, and a good one must not.
    EXPECT_EQ(Log::Contains("Invalid date format in JSON."), c.want == none) << c.reply;
  }
}

struct SeasonCase {
  Date date;
  bool inSeason;
};

TEST(DateManager, TheSeasonRunsFromTheTwentyFifthOfNovemberToTheSeventhOfJanuary) {
  // The year 2000 in both ends does not limit the answer, as dates in 2024, 2025 and 9999 count.
  // The start falls later in the year than the end, so the season wraps: 31 December and 1 January
  // are both inside.
  const DateManager dm({2000, 11, 25}, {2000, 1, 7});
  const SeasonCase cases[] = {
      {{2024, 11, 25}, true},  {{2025, 1, 7}, true},   {{2024, 11, 24}, false}, {{2025, 1, 8}, false},
      {{2024, 12, 31}, true},  {{2025, 1, 1}, true},   {{2024, 6, 15}, false},  {{2024, 12, 1}, true},
      {{2028, 2, 29}, false},  {{9999, 12, 31}, true}, {Date::Min(), false},
  };
  for (const SeasonCase& c : cases)
    EXPECT_EQ(dm.InSeason(c.date), c.inSeason) << c.date.day << "." << c.date.month << "." << c.date.year;
}

TEST(DateManager, BothEndsOfARangeCountAndTheYearIsPartOfTheDate) {
  const Date from{2024, 11, 25}, to{2025, 1, 7};
  EXPECT_TRUE(DateManager::isCelebrated(from, from, to));
  EXPECT_TRUE(DateManager::isCelebrated(to, from, to));
  // Its day and month fit the season, but isCelebrated compares whole dates, and 2023 lies before
  // from.
  EXPECT_FALSE(DateManager::isCelebrated({2023, 12, 25}, from, to));
  EXPECT_FALSE(DateManager::isCelebrated({2026, 1, 1}, from, to));
}

}  // namespace
}  // namespace tailor
