// The editor's tool panels on the sample catalogue, on both layouts, driven by taps on the tool
// menu and on the panels' own controls: each panel opens on its first group with that tab
// marked and its grid filled, the tool is marked in the menu, the sticker panel's tabs carry one
// underline and follow its two views. Screenshots of every panel go to the test output.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Scenes/Scenes.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Main/Manager.h"
#include "engine/host/Presenter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toast.h"
#include "support/AppLayouts.h"
#include "support/CatalogFixture.h"
#include "support/EditorFixture.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;
using namespace uitest;
using apptest::Layout;

constexpr Color kAccent{0x56 / 255.0f, 0x45 / 255.0f, 0xEF / 255.0f, 1};
constexpr Color kIdle{0.68f, 0.68f, 0.69f, 1};
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kStickerTab{0.42f, 0.44f, 0.91f, 1};

const std::string kEditor = "Canvas/EditorWindow/";
const std::string kPanels = kEditor + "ContentPanels/";
const char* kTools[6] = {"Textures", "Stickers", "Wrappers", "Colours", "Belts", "Shapes"};
const char* kPanelNames[5] = {"Tool Textures", "Tool Stickers", "Tool Wrappers", "Tool Colours", "Tool Shapes"};

using editortest::Same;
Color TextColor(const GameObject* go) { return go->GetComponent<Text>()->color; }

// Cells of `type` under `root` that a tap at their centre reaches.
int TappableCells(const GameObject* root, TypeCase type) {
  int n = 0;
  std::vector<const GameObject*> stack{root};
  while (!stack.empty()) {
    const GameObject* g = stack.back();
    stack.pop_back();
    const CaseObj* c = g->GetComponent<CaseObj>();
    if (c && c->CaseType == type && IsTappable(g)) ++n;
    for (int i = 0; i < g->childCount(); ++i) stack.push_back(g->GetChild(i));
  }
  return n;
}

// The sticker panel's tabs whose underline is shown.
std::vector<std::string> Underlined() {
  std::vector<std::string> out;
  for (const char* tab : {"Tab Stickers", "Tab Belts"})
    if (FindOrFail(kPanels + "Tool Stickers/Sticker Tabs/" + tab + "/Underline")->activeInHierarchy())
      out.push_back(tab);
  return out;
}

class EditorPanels : public editortest::EditorFixture, public ::testing::WithParamInterface<Layout> {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    EnterDirs("editor-panels");
    // The editor as the catalogue will open it, over the main window; the cameras and the views
    // are left to the tools.
    ASSERT_NO_FATAL_FAILURE(
        OpenEditor({.layout = GetParam(), .renderCameras = false, .frontView = false, .settleSeconds = 0.5}));
  }

  // Taps a tool past the menu's half-second lock and lets the panel settle.
  void OpenTool(int tool) {
    RunSeconds(0.6);
    const std::string entry = kEditor + "ToolMenu/tool: " + kTools[tool];
    ASSERT_TRUE(IsTappable(FindOrFail(entry))) << entry;
    Tap(entry);
    RunSeconds(0.3);
  }
  void Shot(const std::string& name) {
    WriteShot("editor-panels", std::string(GetParam().scene) + "-" + name, GetParam().width, GetParam().height,
              /*frameFirst=*/false);
  }
};

INSTANTIATE_TEST_SUITE_P(Layouts, EditorPanels, ::testing::Values(apptest::kPhone, apptest::kTablet),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST_P(EditorPanels, EachToolOpensItsPanelOnItsFirstGroupWithTheGridFilled) {
  struct Case {
    int tool;
    int panel;
    // The tab that must be marked (and the others of its row not), with the marking colour.
    std::function<GameObject*()> markedTab;
    std::function<std::vector<GameObject*>()> otherTabs;
    Color markColour;
    std::function<GameObject*()> grid;
    TypeCase cell;
    std::vector<std::string> underlined;  // the sticker panel's tabs with their underline
  };
  auto at = [](const std::vector<Ref<GameObject>>& list, size_t i) { return i < list.size() ? list[i].Get() : nullptr; };
  auto rest = [](const std::vector<Ref<GameObject>>& list, size_t chosen) {
    std::vector<GameObject*> out;
    for (size_t i = 0; i < list.size(); ++i)
      if (i != chosen) out.push_back(list[i].Get());
    return out;
  };
  const std::string stickers = kPanels + "Tool Stickers/";
  const Case cases[] = {
      {0, 0, [&] { return at(loader_->groupsTextures, 0); }, [&] { return rest(loader_->groupsTextures, 0); }, kBlack,
       [&] { return loader_->parentTextures.Get(); }, TypeCase::TEXTURE, {}},
      {1, 1, [&] { return FindOrFail(stickers + "Sticker Tabs/Tab Stickers"); },
       [&] { return std::vector<GameObject*>{FindOrFail(stickers + "Sticker Tabs/Tab Belts")}; }, kStickerTab,
       [&] { return FindOrFail(stickers + "Sticker Views/Stickers Scroll"); }, TypeCase::STICKER, {"Tab Stickers"}},
      // The first named wrapper group, not "All".
      {2, 2, [&] { return at(loader_->groupsWrappers, 1); }, [&] { return rest(loader_->groupsWrappers, 1); }, kBlack,
       [&] { return at(loader_->AllWrapperContentParent, 1); }, TypeCase::WRAPPER, {}},
      {4, 1, [&] { return FindOrFail(stickers + "Sticker Tabs/Tab Belts"); },
       [&] { return std::vector<GameObject*>{FindOrFail(stickers + "Sticker Tabs/Tab Stickers")}; }, kStickerTab,
       [&] { return FindOrFail(stickers + "Sticker Views/Belts Panel"); }, TypeCase::STICKER, {"Tab Belts"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kTools[c.tool]);
    ASSERT_NO_FATAL_FAILURE(OpenTool(c.tool));
    for (int p = 0; p < 5; ++p)
      EXPECT_EQ(FindOrFail(kPanels + kPanelNames[p])->activeInHierarchy(), p == c.panel) << kPanelNames[p];
    for (int t = 0; t < 6; ++t)
      EXPECT_TRUE(Same(FindOrFail(kEditor + "ToolMenu/tool: " + kTools[t])->GetComponent<Image>()->color,
                       t == c.tool ? kAccent : kIdle))
          << "tool " << kTools[t];
    GameObject* tab = c.markedTab();
    ASSERT_TRUE(tab);
    EXPECT_TRUE(Same(TextColor(tab), c.markColour)) << "marked tab " << tab->name;
    EXPECT_TRUE(IsTappable(tab)) << tab->name;
    for (GameObject* other : c.otherTabs()) EXPECT_TRUE(Same(TextColor(other), kIdle)) << "other tab " << other->name;
    GameObject* grid = c.grid();
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid->activeInHierarchy());
    EXPECT_GE(TappableCells(grid, c.cell), 3) << "cells to tap in " << grid->name;
    EXPECT_EQ(Underlined(), c.underlined);
    Shot(kTools[c.tool]);
  }

  // Colours: the first swatch is chosen, and only it wears its frame.
  ASSERT_NO_FATAL_FAILURE(OpenTool(3));
  EXPECT_TRUE(FindOrFail(kPanels + "Tool Colours")->activeInHierarchy());
  EXPECT_EQ(TappableCells(FindOrFail(kPanels + "Tool Colours"), TypeCase::COLOR), 13);
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(FindOrFail(kPanels + "Tool Colours/Colour Row/Colour " + std::to_string(i) + "/Frame")->activeSelf(),
              i == 0)
        << "swatch " << i;
  Shot("Colours");

  // Shapes: the colour cells over the shape cells, every one in reach.
  ASSERT_NO_FATAL_FAILURE(OpenTool(5));
  EXPECT_EQ(TappableCells(FindOrFail(kPanels + "Tool Shapes/Shape Colours"), TypeCase::COLOR_SHAPE), 9);
  EXPECT_EQ(TappableCells(FindOrFail(kPanels + "Tool Shapes/Shapes"), TypeCase::SHAPE), 10);
  Shot("Shapes");
}

TEST_P(EditorPanels, ThePanelsOwnControlsAnswerTaps) {
  struct Step {
    int tool;             // opened first (-1: stay)
    std::string control;  // tapped
    std::function<void()> check;
  };
  const std::string stickers = kPanels + "Tool Stickers/";
  GameObject* secondTexture = loader_->groupsTextures.size() > 1 ? loader_->groupsTextures[1].Get() : nullptr;
  ASSERT_TRUE(secondTexture) << "the sample catalogue has several texture groups";
  GameObject* allWrappers = loader_->groupsWrappers.empty() ? nullptr : loader_->groupsWrappers[0].Get();
  ASSERT_TRUE(allWrappers);
  const Step steps[] = {
      // The sticker panel's tabs switch its views and the tool menu with them.
      {1, stickers + "Sticker Tabs/Tab Belts",
       [&] {
         EXPECT_EQ(manager_->numberEditModeTarget, 4);
         EXPECT_TRUE(FindOrFail(stickers + "Sticker Views/Belts Panel")->activeInHierarchy());
         EXPECT_FALSE(FindOrFail(stickers + "Sticker Views/Stickers Scroll")->activeInHierarchy());
         EXPECT_EQ(Underlined(), std::vector<std::string>{"Tab Belts"});
         EXPECT_TRUE(Same(TextColor(FindOrFail(stickers + "Sticker Tabs/Tab Belts")), kStickerTab));
         EXPECT_TRUE(Same(TextColor(FindOrFail(stickers + "Sticker Tabs/Tab Stickers")), kIdle));
       }},
      {-1, stickers + "Sticker Tabs/Tab Stickers",
       [&] {
         EXPECT_EQ(manager_->numberEditModeTarget, 1);
         EXPECT_TRUE(FindOrFail(stickers + "Sticker Views/Stickers Scroll")->activeInHierarchy());
         EXPECT_FALSE(FindOrFail(stickers + "Sticker Views/Belts Panel")->activeInHierarchy());
         EXPECT_EQ(Underlined(), std::vector<std::string>{"Tab Stickers"});
       }},
      // A texture group tab shows that group's cells and takes the mark.
      {0, "",
       [&] {
         EXPECT_EQ(loader_->SelectedNumberGroupTextures, 1);
         EXPECT_TRUE(Same(TextColor(secondTexture), kBlack));
         EXPECT_TRUE(secondTexture->GetChild(0)->activeSelf());
         EXPECT_TRUE(Same(TextColor(loader_->groupsTextures[0].Get()), kIdle));
         EXPECT_FALSE(loader_->groupsTextures[0]->GetChild(0)->activeSelf());
         EXPECT_GE(TappableCells(loader_->parentTextures.Get(), TypeCase::TEXTURE), 3);
       }},
      // "All" shows every wrapper.
      {2, "",
       [&] {
         EXPECT_TRUE(Same(TextColor(allWrappers), kBlack));
         EXPECT_TRUE(loader_->AllWrapperContentParent[0]->activeInHierarchy());
         EXPECT_FALSE(loader_->AllWrapperContentParent[1]->activeInHierarchy());
         EXPECT_GE(TappableCells(loader_->AllWrapperContentParent[0].Get(), TypeCase::WRAPPER), 4);
       }},
      // The picker entry opens the colour picker over the editor; "Cancel" closes it again.
      {3, kPanels + "Tool Colours/Colour Row/button: Colour picker",
       [&] {
         GameObject* picker = FindOrFail("Canvas/EditorWindow/ColorPicker");
         EXPECT_TRUE(picker->activeInHierarchy());
         EXPECT_TRUE(IsTappable(FindOrFail("Canvas/EditorWindow/ColorPicker/Card/Square Area/Gradient")));
         EXPECT_FALSE(IsTappable(FindOrFail(kPanels + "Tool Colours/Colour Row/Colour 4"))) << "the picker covers the editor";
         Tap("Canvas/EditorWindow/ColorPicker/Card/button: Cancel");
         RunSeconds(0.4);
         EXPECT_FALSE(picker->activeSelf());
       }},
      // Another swatch takes the frame from the first.
      {3, kPanels + "Tool Colours/Colour Row/Colour 4",
       [&] {
         EXPECT_TRUE(FindOrFail(kPanels + "Tool Colours/Colour Row/Colour 4/Frame")->activeSelf());
         EXPECT_FALSE(FindOrFail(kPanels + "Tool Colours/Colour Row/Colour 0/Frame")->activeSelf());
       }},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    if (s.tool >= 0) {
      ASSERT_NO_FATAL_FAILURE(OpenTool(s.tool));
    }
    RunSeconds(0.6);
    // Generated tabs are reached through the loader's lists; the others by their paths.
    GameObject* target = !s.control.empty() ? FindOrFail(s.control) : s.tool == 0 ? secondTexture : allWrappers;
    ASSERT_TRUE(target);
    SCOPED_TRACE("tap " + target->name);
    ASSERT_TRUE(IsTappable(target)) << target->name;
    Tap(target);
    RunSeconds(0.3);
    s.check();
  }
}

}  // namespace
}  // namespace tailor
