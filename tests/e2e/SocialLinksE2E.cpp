// The social link cells of the real Learn window against a real server: cells built one by one
// in list order with their three pictures, a failed picture that still leaves its cell, a list
// that cannot be had, and a tap that opens the cell's link (or says it cannot).
#include <gtest/gtest.h>

#include "OnlineAppFixture.h"
#include "Scripts/Online/Social_Manager.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toast.h"

namespace tailor {
namespace {

using namespace onlinetest;
using namespace uitest;
using apptest::kPhone;

const char* kBox = "Canvas/ThirdWindow/TutorialPanels/TutorialPanel1/Learn Scroll/Learn List/Social Links";

struct Link {
  const char* dir;
  const char* url;
  Color32 plank, icon, name;
};
// All nine colours differ, so a picture put in the wrong slot or in another link's cell cannot
// pass for the right one.
const Link kLinks[3] = {
    {"alpha", "https://example.com/a", {200, 30, 30, 255}, {30, 200, 30, 255}, {30, 30, 200, 255}},
    {"beta", "https://example.com/b", {210, 40, 40, 255}, {40, 210, 40, 255}, {40, 40, 210, 255}},
    {"gamma", "market://details?id=com.example", {220, 50, 50, 255}, {50, 220, 50, 255}, {50, 50, 220, 255}},
};

// Puts a social list and its pictures on the server, boots the phone app and finds the cells by
// name under kBox. Tests place or damage files before Start, because the app asks for them once it
// runs.
class SocialLinks : public OnlineApp {
 protected:
  void PutList(const std::string& json) { Put("/resources/vestra_ios/social/social.json", json); }
  void PutLinks() {
    std::string json = R"({"socialCases": [)";
    for (int i = 0; i < 3; ++i) {
      const Link& l = kLinks[i];
      // name_dir serves twice: it is the folder the pictures are put in and the end of the cell's
      // name, so alpha gives social/alpha/ and the cell "Social alpha".
      json += std::string(i ? "," : "") + R"({"url_link": ")" + l.url + R"(", "name_dir": ")" + l.dir + "\"}";
      const std::string dir = std::string("/resources/vestra_ios/social/") + l.dir + "/";
      Put(dir + "plank.png", SolidPng(l.plank));
      Put(dir + "icon.png", SolidPng(l.icon));
      Put(dir + "name.png", SolidPng(l.name));
    }
    PutList(json + "]}");
  }
  // A failed assertion here returns from this method only; callers wrap it in
  // ASSERT_NO_FATAL_FAILURE so that they do not go on with a null social_.
  void Start() {
    Serve();
    ASSERT_NO_FATAL_FAILURE(Boot(kPhone));
    social_ = FindObjectOfType<Social_Manager>(true);
    ASSERT_NE(social_, nullptr);
  }
  GameObject* Cell(const Link& l) {
    Scene* s = SceneManager::GetActiveScene();
    return s ? s->Find(std::string(kBox) + "/Social " + l.dir) : nullptr;
  }
  bool Shown(const Link& l) {
    GameObject* c = Cell(l);
    // activeSelf looks at the cell alone, so a cell counts as shown while the Learn window above
    // it is still closed.
    return c && c->activeSelf();
  }
  // Shows the Learn window, where the cells are.
  void OpenLearn() {
    ASSERT_TRUE(RunUntil([] { return ActiveAt("Canvas/MainWindow"); }));
    Tap("Canvas/BottomMenu/Menu Learn");
    ASSERT_TRUE(RunUntil([] { return ActiveAt("Canvas/ThirdWindow"); }));
    RunSeconds(0.6);
  }
  // Lines logged as just "error", as a failed list or picture is.
  static int ErrorLines() {
    int n = 0;
    // Only a line that is exactly "error" counts; longer messages, such as the one for a refused
    // link, do not.
    for (const LogLine& l : Log::Lines()) n += l.text == "error" ? 1 : 0;
    return n;
  }
  Social_Manager* social_ = nullptr;
};

TEST_F(SocialLinks, CellsAppearOneByOneInListOrderEachWithItsThreePictures) {
  PutLinks();
  ASSERT_NO_FATAL_FAILURE(Start());
  // The condition below is checked again and again while the app builds the cells; shown keeps the
  // count seen last, and inOrder, once false, stays false.
  int shown = 0;
  bool inOrder = true;
  std::string trace;
  ASSERT_TRUE(RunUntil([&] {
    int now = 0;
    for (const Link& l : kLinks) now += Shown(l) ? 1 : 0;
    // Shown cells are always the first ones of the list, and one more at a time.
    for (int i = 0; i < 3; ++i) inOrder = inOrder && Shown(kLinks[i]) == (i < now);
    if (now != shown) {
      // Two cells appearing between two checks also fail here: a jump from 1 to 3 would leave the
      // trace at "13".
      inOrder = inOrder && now == shown + 1;
      const Link& l = kLinks[now - 1];
      // Its three pictures were asked for before it showed, the next cell's not yet.
      for (const char* p : {"plank", "icon", "name"}) {
        inOrder = inOrder && WasServed(std::string("/social/") + l.dir + "/" + p + ".png 200");
        if (now < 3) inOrder = inOrder && !WasServed(std::string("/social/") + kLinks[now].dir + "/");
      }
      trace += std::to_string(now);
      shown = now;
    }
    return shown == 3;
  }));
  EXPECT_TRUE(inOrder) << "cells shown: " << trace;
  EXPECT_EQ(trace, "123");
  EXPECT_TRUE(social_->done());

  GameObject* box = FindOrFail(kBox);
  const int first = Cell(kLinks[0])->GetSiblingIndex();
  // Built behind the closed Learn window, the cells keep their pictures as downloaded; the
  // window shows them decoded.
  for (const Link& l : kLinks) {
    // This has to run before OpenLearn, which shows the window and so has the pictures decoded.
    // The plank is the cell's own Image, the icon is on its child 0 and the name on its child 1.
    EXPECT_NE(ShownColour(Cell(l)->GetComponent<Image>()), l.plank) << l.dir;
    EXPECT_NE(ShownColour(Cell(l)->GetChild(0)->GetComponent<Image>()), l.icon) << l.dir;
    EXPECT_NE(ShownColour(Cell(l)->GetChild(1)->GetComponent<Image>()), l.name) << l.dir;
  }
  ASSERT_NO_FATAL_FAILURE(OpenLearn());
  for (int i = 0; i < 3; ++i) {
    GameObject* c = Cell(kLinks[i]);
    EXPECT_EQ(c->GetSiblingIndex(), first + i) << kLinks[i].dir;
    EXPECT_EQ(c->parent(), box);
    EXPECT_EQ(ShownColour(c->GetComponent<Image>()), kLinks[i].plank) << kLinks[i].dir;
    EXPECT_EQ(ShownColour(c->GetChild(0)->GetComponent<Image>()), kLinks[i].icon) << kLinks[i].dir;
    EXPECT_EQ(ShownColour(c->GetChild(1)->GetComponent<Image>()), kLinks[i].name) << kLinks[i].dir;
  }
  EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(SocialLinks, AFailedPictureIsLoggedAndItsCellStillShowsWithTheOthers) {
  PutLinks();
  std::error_code ec;
  // The two failures differ: beta's icon is missing from the server, while gamma's name arrives
  // but cannot be decoded. Both are set up after PutLinks, which writes good files, and before the
  // app starts.
  fs::remove(tree_ / "resources/vestra_ios/social/beta/icon.png", ec);
  Put("/resources/vestra_ios/social/gamma/name.png", "garbage, not a PNG");
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(RunUntil([this] { return social_->done(); }));
  for (const Link& l : kLinks) EXPECT_TRUE(Shown(l)) << l.dir;
  EXPECT_EQ(ErrorLines(), 2) << "one \"error\" line per failed picture";
  ASSERT_NO_FATAL_FAILURE(OpenLearn());
  EXPECT_EQ(ErrorLines(), 2) << "the pictures shown decode as they did when downloaded";
  GameObject* beta = Cell(kLinks[1]);
  GameObject* gamma = Cell(kLinks[2]);
  EXPECT_EQ(ShownColour(beta->GetComponent<Image>()), kLinks[1].plank);
  EXPECT_NE(ShownColour(beta->GetChild(0)->GetComponent<Image>()), kLinks[1].icon);
  EXPECT_EQ(ShownColour(beta->GetChild(1)->GetComponent<Image>()), kLinks[1].name);
  EXPECT_EQ(ShownColour(gamma->GetChild(0)->GetComponent<Image>()), kLinks[2].icon);
  EXPECT_NE(ShownColour(gamma->GetChild(1)->GetComponent<Image>()), kLinks[2].name);
  // The cell without its icon still answers a tap.
  UrlOpener::Reset();
  Tap(beta);
  EXPECT_EQ(UrlOpener::LastOpened(), kLinks[1].url);
}

TEST_F(SocialLinks, ATapOpensTheCellsLinkAndARefusedLinkSaysSo) {
  PutLinks();
  std::string json = R"j({"socialCases": [{"url_link": "https://example.com/a", "name_dir": "alpha"},
                                          {"url_link": "javascript:alert(1)", "name_dir": "beta"},
                                          {"url_link": "market://details?id=com.example", "name_dir": "gamma"}]})j";
  // This replaces the list PutLinks wrote and keeps its pictures. Beta's cell is built although
  // its link is one the app refuses, so the refusal comes with the tap.
  PutList(json);
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(RunUntil([this] { return social_->done(); }));
  ASSERT_NO_FATAL_FAILURE(OpenLearn());
  // The https page and the store address both open. The reset before each tap keeps an address
  // opened earlier from passing as this tap's result.
  for (int i : {2, 0}) {
    UrlOpener::Reset();
    ASSERT_TRUE(IsTappable(Cell(kLinks[i]))) << kLinks[i].dir;
    Tap(Cell(kLinks[i]));
    EXPECT_EQ(UrlOpener::LastOpened(), kLinks[i].url);
  }
  UrlOpener::Reset();
  Tap(Cell(kLinks[1]));
  EXPECT_EQ(UrlOpener::LastOpened(), "");
  EXPECT_TRUE(Log::Contains("Refusing to open the link"));
  Toast* toast = FindOrFail("NoticeCanvas/Toast")->GetComponent<Toast>();
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(toast->gameObject()->activeSelf());
  EXPECT_EQ(FindOrFail("NoticeCanvas/Toast/Text")->GetComponent<Text>()->text, "This link cannot be opened");
}

struct ListCase {
  const char* name;
  const char* list;  // null: none on the server
  bool errorLogged;
};
// GoogleTest finds this by argument type and prints the case's name; without it a failure would
// show the struct's raw bytes.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class SocialList : public SocialLinks, public ::testing::WithParamInterface<ListCase> {};

TEST_P(SocialList, AListThatCannotBeHadOrIsEmptyBuildsNoCell) {
  const ListCase& c = GetParam();
  if (c.list) PutList(c.list);
  ASSERT_NO_FATAL_FAILURE(Start());
  // done must become true for a failed list too, or this wait would run out; the two frames after
  // it give a late cell the chance to show up.
  ASSERT_TRUE(RunUntil([this] { return social_->done(); }));
  RunFrames(2);
  EXPECT_EQ(social_->built(), 0);
  GameObject* box = FindOrFail(kBox);
  for (int i = 0; i < box->childCount(); ++i)
    EXPECT_EQ(box->GetChild(i)->name.rfind("Social ", 0), std::string::npos) << box->GetChild(i)->name;
  // Either form of log line counts as an error. The comparison works both ways, so the empty array
  // must leave neither.
  EXPECT_EQ(ErrorLines() > 0 || Log::Contains("Social links unreadable"), c.errorLogged);
  for (const std::string& s : Served())
    EXPECT_FALSE(s.find("/social/") != std::string::npos && s.find(".png") != std::string::npos) << s;
}

// An empty array is a valid list with nothing in it, while JSON without socialCases counts as an
// error. The names also become part of the test names, so they must hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SocialList,
                         ::testing::Values(ListCase{"Missing", nullptr, true},
                                           ListCase{"EmptyArray", R"({"socialCases": []})", false},
                                           ListCase{"NotJson", "<html>oops</html>", true},
                                           ListCase{"NoArray", R"({"cases": []})", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tailor
