// The catalogue and the ads together: generated native cells wait for native ads behind the big
// panel and take them in the catalogue's order.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/CatalogFixture.h"
#include "Scenes/AdsScene.h"
#include "Scenes/LayoutMetrics.h"
#include "Scripts/Ads/Ads_Runner.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Main/Manager.h"
#include "engine/core/AppPaths.h"
#include "engine/core/Config.h"
#include "engine/core/Settings.h"
#include "engine/io/Resources.h"
#include "engine/desktop/TestAdsProvider.h"

namespace tailor {
namespace {

using namespace catalogtest;

class CatalogAds : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dirs_.Enter(ContentDirs::OutputDir("catalog-ads"));
    dir_ = dirs_.dir;
    RegisterAdsConfigDefaults();
    auto p = std::make_unique<TestAdsProvider>();
    provider_ = p.get();
    AdsSdk::SetInstance(std::move(p));
  }
  void TearDown() override {
    UiTest::TearDown();
    AdsSdk::SetInstance(nullptr);
    dirs_.Leave();
    fs::remove_all(dir_);
  }
  Content_Loader* Boot(const ContentSpec& spec) {
    WriteContent(dir_ / "res", spec);
    Resources::SetRoot((dir_ / "res").string());
    LoadScene(
        [](Scene& s) {
          BuildFixture(s);
          BuildAds(s.Find("Canvas"), s.Find("Main"), LayoutMetrics::Phone(), nullptr);
        },
        "Scene_iPhone");
    auto* cl = FindObjectOfType<Content_Loader>(true);
    for (int i = 0; i < 1200 && !cl->loaded(); ++i) RunFrames(1);
    EXPECT_TRUE(cl->loaded());
    return cl;
  }
  ContentDirs dirs_;
  fs::path dir_;
  TestAdsProvider* provider_ = nullptr;
};

TEST_F(CatalogAds, GeneratedNativeCellsTakeTheAdsAfterTheBigPanelInTheirOrder) {
  ContentSpec spec;
  spec.shirts = 10;
  Content_Loader* cl = Boot(spec);
  auto* runner = FindObjectOfType<Ads_Runner>();
  ASSERT_TRUE(runner);
  ASSERT_EQ(cl->AllNativeObj.size(), 3u);  // shirts at 3 and 9, pants at 3
  // Waiting: the big panel, then the catalogue's cells in the catalogue's order, less what was
  // placed already.
  std::vector<GameObject*> expected{runner->BigNativeObj.Get()};
  for (auto& c : cl->AllNativeObj) expected.push_back(c.Get());
  expected.erase(expected.begin(), expected.begin() + static_cast<long>(runner->PlacedNativeAds().size()));
  std::vector<GameObject*> waiting;
  for (auto& w : runner->AllNativeObjects) waiting.push_back(w.Get());
  EXPECT_EQ(waiting, expected);
  RunSeconds(3);
  EXPECT_TRUE(runner->AllNativeObjects.empty());
  EXPECT_EQ(runner->PlacedNativeAds().size(), 1 + cl->AllNativeObj.size());
  EXPECT_TRUE(runner->BigNativeObj->activeSelf());
  for (auto& cell : cl->AllNativeObj) EXPECT_TRUE(cell->activeSelf());
}

}  // namespace
}  // namespace tailor
