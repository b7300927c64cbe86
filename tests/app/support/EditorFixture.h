#pragma once
// The real editor of a layout on the sample catalogue the build draws, opened as an edit session
// opens it: the content dirs entered, the cameras rendered as the app's host does, the scene
// loaded, the catalogue loaded, the main window hidden and the editor shown. The tests drive it
// through the pointer from there.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "Scenes/Scenes.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/Manager.h"
#include "engine/host/Presenter.h"
#include "engine/io/Resources.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Reachability.h"
#include "engine/ui/Camera.h"
#include "support/AppRendering.h"
#include "support/AppLayouts.h"
#include "support/CatalogFixture.h"
#include "support/NetworkWait.h"
#include "support/UiTestKit.h"

namespace tailor::editortest {

namespace fs = std::filesystem;

// A network that is always there, so the no-connection message stays out of the way.
class Online final : public Reachability {
 public:
  NetworkReachability Current() override { return NetworkReachability::ReachableViaLocalAreaNetwork; }
};

// Colours equal to well within one step of eight bits.
inline bool Same(Color a, Color b) {
  return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
         std::abs(a.a - b.a) < 1e-4f;
}

struct EditorOptions {
  apptest::Layout layout = apptest::kPhone;
  // The frame renders the cameras as the app's host does, so the part and belt renders follow.
  bool renderCameras = true;
  // Installs the Online network (and takes it down again after).
  bool online = true;
  // Waits for the catalogue by real time, for as long as network tests wait, instead of by frames.
  bool waitByClock = false;
  // Switches to the front view with its cameras on, as an edit session opens it.
  bool frontView = true;
  double settleSeconds = 0.6;  // the window and the tool menu's lock
};

class EditorFixture : public uitest::UiTest {
 protected:
  // Fresh content dirs named after `tag` under the test output.
  void EnterDirs(const std::string& tag) {
    dirs_.Enter(catalogtest::ContentDirs::OutputDir(tag));
    entered_ = true;
  }
  // Opens the editor as described above; call through ASSERT_NO_FATAL_FAILURE.
  void OpenEditor(const EditorOptions& o) {
    if (o.renderCameras) {
      savedRender_ = apptest::RenderCamerasEachFrame();
      renders_ = true;
    }
    const apptest::Layout& l = o.layout;
    DeviceInfo::SetScreen(l.width, l.height, static_cast<float>(l.dpi));
    const fs::path sample = fs::path(TAILOR_BINARY_DIR) / "Resources";
    ASSERT_TRUE(fs::is_directory(sample)) << sample;
    Resources::SetRoot(sample.string());
    RegisterAppScenes();
    ASSERT_NE(uitest::LoadRegisteredScene(l.scene), nullptr);
    loader_ = FindObjectOfType<Content_Loader>(true);
    manager_ = FindObjectOfType<Manager>(true);
    ASSERT_TRUE(loader_ && manager_ && (!o.frontView || manager_->tMaker));
    tm_ = manager_->tMaker ? manager_->tMaker.Get() : nullptr;
    if (o.online) {
      Reachability::SetInstance(std::make_unique<Online>());
      online_ = true;
    }
    if (o.waitByClock)
      ASSERT_TRUE(uitest::RunUntil([this] { return loader_->loaded(); }));
    else
      for (int i = 0; i < 3000 && !loader_->loaded(); ++i) uitest::RunFrames(1);
    ASSERT_TRUE(loader_->loaded());
    uitest::FindOrFail("Canvas/MainWindow")->SetActive(false);
    uitest::FindOrFail("Canvas/EditorWindow")->SetActive(true);
    if (o.frontView) tm_->_DrawMode(DrawMode::FRONT);
    uitest::RunSeconds(o.settleSeconds);
  }
  void TearDown() override {
    if (renders_) Engine::SetDriver(FramePhase::Render, savedRender_);
    Presenter::Shutdown();
    if (online_) Reachability::SetInstance(nullptr);
    ReleaseBeforeLeaving();
    if (entered_) {
      dirs_.Leave();
      fs::remove_all(dirs_.dir);
    }
    UiTest::TearDown();
  }
  // What a test installed of its own, undone while the scene and the dirs still stand.
  virtual void ReleaseBeforeLeaving() {}

  // Writes the screen of a `w` x `h` layout to <test output>/<folder>/<file>.png, after a frame
  // when `frameFirst`.
  static void WriteShot(const std::string& folder, const std::string& file, int w, int h, bool frameFirst = true) {
    const fs::path dir = fs::path(TAILOR_TEST_OUTPUT_DIR) / folder;
    fs::create_directories(dir);
    Presenter::Init(w, h);
    if (frameFirst) uitest::RunFrames(1);
    Presenter::RenderFrame();
    std::string err;
    EXPECT_TRUE(Presenter::WriteScreenshot((dir / (file + ".png")).string(), &err)) << err;
  }

  catalogtest::ContentDirs dirs_;
  Content_Loader* loader_ = nullptr;
  Manager* manager_ = nullptr;
  TextureMaker* tm_ = nullptr;

 private:
  Engine::PhaseDriver savedRender_ = nullptr;
  bool renders_ = false;
  bool online_ = false;
  bool entered_ = false;
};

}  // namespace tailor::editortest
