// The real main scene in both layouts, built and woken: every collaborator the features reach
// without looking for it is set by the scene builder, and set to the scene's own instance, so a
// builder that forgets one fails here instead of a tap silently doing nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scenes/Scenes.h"
#include "Scripts/Ads/Ads_Runner.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Common/Messages.h"
#include "Scripts/Colour/ColorPicker.h"
#include "Scripts/Editor/Cut_Manager.h"
#include "Scripts/Editor/EditSession.h"
#include "Scripts/Editor/StickerObj_Manager.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/Manager.h"
#include "Scripts/Online/StickersPanel_Manager.h"
#include "Scripts/Online/Tutorial_Manager.h"
#include "Scripts/Online/VideoPlayer_Manager.h"
#include "Scripts/Viewer/Lookbook_Manager.h"
#include "Scripts/Viewer/Viewer3d_Manager.h"
#include "engine/core/Scene.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/Toast.h"
#include "support/AppLayouts.h"
#include "support/CatalogFixture.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using apptest::Layout;
using uitest::LoadRegisteredScene;

// Builds one layout's scene per test and checks by pointer identity that its objects refer to one
// another. SetUp sets the screen, registers the scenes, loads the one named by the layout
// parameter and keeps the active scene in scene_. The tests then use One to fetch an object that
// must exist exactly once, and compare that pointer with the ones other objects hold. Any of these
// lookups needs SetUp to have finished, since they all go through scene_.
class SceneWiring : public uitest::UiTest, public ::testing::WithParamInterface<Layout> {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dirs_.Enter(catalogtest::ContentDirs::OutputDir("scene-wiring"));
    const Layout& l = GetParam();
    // Set before the scene is loaded, so whatever reads the screen while being built or woken
    // finds this layout's size and density.
    DeviceInfo::SetScreen(l.width, l.height, static_cast<float>(l.dpi));
    RegisterAppScenes();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use scene_ without
    // checking it. TearDown still runs.
    ASSERT_NE(LoadRegisteredScene(l.scene), nullptr);
    scene_ = SceneManager::GetActiveScene();
    ASSERT_NE(scene_, nullptr);
  }
  void TearDown() override {
    dirs_.Leave();
    UiTest::TearDown();
  }
  // The scene's one instance of T (failing when there is none or more than one).
  template <class T>
  T* One(const char* what) {
    const std::vector<T*> all = scene_->FindObjectsOfType<T>(true);
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void.
    // With two instances the failure is recorded and the first is returned; with none the result
    // is null, so callers check before dereferencing.
    EXPECT_EQ(all.size(), 1u) << what;
    return all.empty() ? nullptr : all.front();
  }
  catalogtest::ContentDirs dirs_;
  Scene* scene_ = nullptr;
};

// Two layouts times two tests give four cases. The scene name becomes the case's suffix, so it
// must be unique and made of characters gtest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(Layouts, SceneWiring, ::testing::Values(apptest::kPhone, apptest::kTablet),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST_P(SceneWiring, EveryCellTakesTheScenesTableWithEveryKindFilledIn) {
  auto* cells = One<CellActions>("cell table");
  ASSERT_NE(cells, nullptr);
  // Kinds are visited by number, from 0 to kTypeCaseCount - 1. A missing row ends the test because
  // the next line dereferences it, while a missing tap is only recorded, so one run names every
  // kind lacking one.
  for (int k = 0; k < kTypeCaseCount; ++k) {
    const CellActions::Row* row = cells->Find(static_cast<TypeCase>(k));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->tap) << TypeCaseName(static_cast<TypeCase>(k)) << " has no tap";
  }
  EXPECT_TRUE(cells->askReward);
  EXPECT_TRUE(cells->placeSticker);
  EXPECT_TRUE(cells->stickerUntouched);
  EXPECT_TRUE(cells->waitPanel);
  // If the scene had no Messages, One would record its own failure, so two nulls can't pass here
  // as a match.
  EXPECT_EQ(cells->messages.Get(), One<Messages>("messages"));
  const std::vector<CaseObj*> all = scene_->FindObjectsOfType<CaseObj>(true);
  // Without this, a scene with no cells would pass the loop below with nothing compared.
  ASSERT_FALSE(all.empty());
  for (const CaseObj* c : all) EXPECT_EQ(c->actions.Get(), cells) << c->gameObject()->name;
}

TEST_P(SceneWiring, FeaturesHoldTheScenesOwnCollaborators) {
  auto* messages = One<Messages>("messages");
  auto* manager = One<Manager>("manager");
  auto* loader = One<Content_Loader>("loader");
  auto* maker = One<TextureMaker>("painter");
  auto* viewer = One<Viewer3d_Manager>("3D viewer");
  auto* ads = One<Ads_Runner>("ads");
  auto* lookbook = One<Lookbook_Manager>("lookbook");
  auto* stickers = One<StickersPanel_Manager>("sticker panel");
  auto* tutorial = One<Tutorial_Manager>("tutorial");
  auto* session = One<EditSession>("edit session");
  auto* crop = One<Cut_Manager>("crop window");
  auto* picker = One<ColorPicker>("colour picker");
  // Checked together after all the lookups, so each missing object has already been reported under
  // its own label before anything is dereferenced.
  ASSERT_TRUE(messages && manager && loader && maker && viewer && ads && lookbook && stickers && tutorial && session &&
              crop && picker);
  GameObject* stickerTemplate = maker->stickerObjectExample.Get();
  ASSERT_NE(stickerTemplate, nullptr);
  auto* sticker = stickerTemplate->GetComponent<StickerObj_Manager>();
  ASSERT_NE(sticker, nullptr);

  EXPECT_EQ(messages->toast.Get(), manager->toast.Get());
  // The line above would also hold if both toasts were null; this rules that out.
  EXPECT_NE(messages->toast.Get(), nullptr);
  EXPECT_EQ(messages->editorWindow.Get(), manager->editTextureWindow.Get());
  // Only the sign is checked, so each layout may use its own amounts.
  EXPECT_GT(messages->liftMain, 0);
  EXPECT_GT(messages->liftEditor, 0);
  EXPECT_EQ(manager->messages.Get(), messages);

  // Untyped pointers let references of different classes share one table. For example, if
  // lookbook->tMaker were unset, held would be null while expected is the maker asserted above,
  // and the row would fail as "lookbook painter".
  const struct {
    const char* what;
    const void* held;
    const void* expected;
  } kRefs[] = {
      {"lookbook painter", lookbook->tMaker.Get(), maker},
      {"lookbook viewer", lookbook->Viewer3D.Get(), viewer},
      {"lookbook ads", lookbook->adsRunner.Get(), ads},
      {"lookbook messages", lookbook->messages.Get(), messages},
      {"sticker panel messages", stickers->messages.Get(), messages},
      {"tutorial loader", tutorial->cLoader.Get(), loader},
      {"loader ads", loader->adsRunner.Get(), ads},
      {"main screen's loader", manager->cLoader.Get(), loader},
      {"main screen's painter", manager->tMaker.Get(), maker},
      {"main screen's session", manager->session.Get(), session},
      {"main screen's tutorial", manager->tutorialManager.Get(), tutorial},
      {"main screen's crop window", manager->cutManager.Get(), crop},
      {"main screen's colour picker", manager->colorPicker.Get(), picker},
      {"painter session", maker->session.Get(), session},
      {"painter messages", maker->messages.Get(), messages},
      {"painter loader", maker->cLoader.Get(), loader},
      {"painter ads", maker->adsRunner.Get(), ads},
      {"painter wait overlay", maker->screenWaitPanel.Get(), manager->WaitPanel.Get()},
      {"sticker template painter", sticker->tMaker.Get(), maker},
      {"sticker template session", sticker->session.Get(), session},
      {"crop session", crop->session.Get(), session},
      {"crop messages", crop->messages.Get(), messages},
      {"shading painter", session->ShadowEffectManager.tMaker.Get(), maker},
  };
  for (const auto& r : kRefs) EXPECT_EQ(r.held, r.expected) << r.what;
  // There may be several players, so they are gathered as a list instead of through One, and each
  // must hold the same messages object.
  const std::vector<VideoPlayer_Manager*> players = scene_->FindObjectsOfType<VideoPlayer_Manager>(true);
  ASSERT_FALSE(players.empty());
  for (const VideoPlayer_Manager* p : players) EXPECT_EQ(p->messages.Get(), messages) << p->gameObject()->name;
}

}  // namespace
}  // namespace tailor
