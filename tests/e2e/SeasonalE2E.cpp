// The winter-holiday decoration of the real main screen by the server's date: the season's
// edges, the turn of the year, a date in another format and no server; and the toggle after
// the check switched it on.
#include <gtest/gtest.h>

#include "OnlineAppFixture.h"

namespace tailor {
namespace {

using namespace onlinetest;
using namespace uitest;
using apptest::kPhone;

// Colour channels run from 0 to 1, so the hex bytes are divided by 255: 0x56 is 86, giving about
// 0.34.
constexpr Color kAccent{0x56 / 255.0f, 0x45 / 255.0f, 0xEF / 255.0f, 1};
constexpr Color kGrey{0.68f, 0.68f, 0.69f, 1};

class Seasonal : public OnlineApp {
 protected:
  // Needs the server addresses set beforehand, by Serve or UseServers. The awaited text is the
  // part shared by the True and False messages, so this returns once the check has reached either
  // outcome.
  void Start() {
    ASSERT_NO_FATAL_FAILURE(Boot(kPhone));
    ASSERT_TRUE(RunUntil([] { return Log::Contains("X Max mode is"); }));
  }
  // Every piece of the decoration, shown or hidden as one.
  void ExpectDecoration(bool on) {
    const XMas_Mode& mode = manager_->XMasManager;
    // The sizes are asserted first because the loop below would pass without checking anything on
    // empty lists.
    ASSERT_EQ(mode.Xmas_Hats.size(), 3u);
    ASSERT_EQ(mode.ParticleSnowfall.size(), 2u);
    // A missing object compares as hidden and is reported as "none" instead of being dereferenced.
    for (const auto* list : {&mode.Xmas_Hats, &mode.ParticleSnowfall})
      for (const Ref<GameObject>& g : *list) EXPECT_EQ(g && g->activeSelf(), on) << (g ? g->name : "none");
    EXPECT_EQ(manager_->isXMasMode, on);
    const Color c = FindOrFail(kToggle + std::string("/Icon"))->GetComponent<Image>()->color;
    EXPECT_EQ(c, on ? kAccent : kGrey);
  }
  static constexpr const char* kToggle = "Canvas/ThirdWindow/button: Holiday mode";
};

struct DateCase {
  const char* date;
  bool on;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the date as the
// parameter's value.
void PrintTo(const DateCase& c, std::ostream* os) { *os << c.date; }

class SeasonalDate : public Seasonal, public ::testing::WithParamInterface<DateCase> {};

TEST_P(SeasonalDate, TheDecorationIsOnExactlyInSeason) {
  const DateCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Serve(c.date));
  // The scene leaves the decoration off until the check has an answer.
  ASSERT_NO_FATAL_FAILURE(Boot(kPhone));
  // Boot returns with the components woken but not started, so this sees the scene's own state.
  // Start would run past that moment.
  EXPECT_FALSE(FindOrFail("Canvas/MainWindow/Snowfall")->activeSelf());
  ASSERT_TRUE(RunUntil([] { return Log::Contains("X Max mode is"); }));
  EXPECT_TRUE(Log::Contains(c.on ? "X Max mode is True" : "X Max mode is False"));
  ExpectDecoration(c.on);
  EXPECT_TRUE(WasServed("GET /api/get_current_date/ 200"));
}

INSTANTIATE_TEST_SUITE_P(Dates, SeasonalDate,
                         ::testing::Values(DateCase{"25.11.2024", true}, DateCase{"07.01.2025", true},
                                           DateCase{"24.11.2024", false}, DateCase{"08.01.2025", false},
                                           DateCase{"31.12.2024", true}, DateCase{"01.01.2025", true},
                                           DateCase{"15.07.2025", false}));

TEST_F(Seasonal, ADateInAnotherFormatIsLoggedAndLeavesItOff) {
  // The reply is a valid 200 with well-formed JSON, so the order of the date's parts is all that
  // can be rejected.
  nettest::FaultServer api([](int fd, const std::string&, const auto&) {
    const std::string body = R"({"current_date": "2024-12-25"})";
    nettest::FaultServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                       std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
  });
  UseServers("", api.Url(""));
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_TRUE(Log::Contains("Invalid date format in JSON."));
  EXPECT_TRUE(Log::Contains("X Max mode is False"));
  ExpectDecoration(false);
  // The local server is destroyed when this body ends, before TearDown runs, so the scene and its
  // connections are closed while it still exists.
  SceneManager::UnloadAll();
  WebRequest::CloseConnections();
}

TEST_F(Seasonal, NoServerIsAConnectionErrorAndLeavesItOff) {
  // Nothing normally listens on loopback port 1, so the connection is refused at once instead of
  // timing out.
  UseServers("", "http://127.0.0.1:1");
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_TRUE(Log::Contains("ConnectionError"));
  EXPECT_TRUE(Log::Contains("X Max mode is False"));
  ExpectDecoration(false);
}

TEST_F(Seasonal, AfterTheCheckSwitchedItOnTheToggleSwitchesItOffThenOnAgain) {
  ASSERT_NO_FATAL_FAILURE(Serve("31.12.2024"));
  ASSERT_NO_FATAL_FAILURE(Start());
  ExpectDecoration(true);
  ASSERT_TRUE(RunUntil([] { return ActiveAt("Canvas/MainWindow"); }));
  Tap("Canvas/BottomMenu/Menu Learn");
  ASSERT_TRUE(RunUntil([] { return ActiveAt("Canvas/ThirdWindow"); }));
  // An active window may not take taps yet, hence the extra time before IsTappable is asserted.
  RunSeconds(0.6);
  ASSERT_TRUE(IsTappable(FindOrFail(kToggle)));
  Tap(kToggle);
  ExpectDecoration(false);
  Tap(kToggle);
  ExpectDecoration(true);
  // Back home, the snow falls behind the catalogue: no cell is covered by it.
  Tap("Canvas/BottomMenu/Menu Home");
  ASSERT_TRUE(RunUntil([] { return ActiveAt("Canvas/MainWindow/Snowfall"); }));
  RunSeconds(0.6);
  ASSERT_TRUE(IsTappable(FindOrFail("Canvas/MainWindow/KindButtons/Kind Pants")));
  Tap("Canvas/MainWindow/KindButtons/Kind Pants");
  // The category changes only if the tap got through to the button, which shows that the snow does
  // not intercept it.
  EXPECT_EQ(manager_->session->NumberCategory, 1);
}

}  // namespace
}  // namespace tailor
