// Saving in the real app, by taps: a design painted with two textures, a colour and a wrapper,
// shaded, then saved; the file the gallery holds is read back with libpng and probed face by
// face. Also the build's frames, a refused gallery, and the result window's two looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <thread>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "Scenes/Scenes.h"
#include "Scripts/Ads/Ads_Runner.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Editor/LoadShadowEffect.h"
#include "Scripts/Editor/StickerObj_Manager.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/Manager.h"
#include "Scripts/Viewer/Viewer3d_Manager.h"
#include "content_server/ContentServer.h"
#include "engine/core/Config.h"
#include "engine/core/Random.h"
#include "engine/desktop/DesktopGallery.h"
#include "engine/graphics/Camera3D.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Sprite.h"
#include "engine/desktop/TestAdsProvider.h"
#include "engine/desktop/TestConsentService.h"
#include "engine/desktop/TestPushSdk.h"
#include "engine/host/Presenter.h"
#include "engine/io/ImageCodec.h"
#include "engine/io/Resources.h"
#include "engine/io/WebRequest.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/PushSdk.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RecyclingGrid.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toast.h"
#include "engine/core/Input.h"
#include "support/Camera3DProbe.h"
#include "support/TestPlatforms.h"
#include "support/NetworkWait.h"
#include "support/AppRendering.h"
#include "support/AppLayouts.h"
#include "support/CatalogFixture.h"
#include "support/RunApp.h"
#include "support/SavedPng.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;
using namespace uitest;

const std::string kEditor = "Canvas/EditorWindow/";
const std::string kBar = kEditor + "TopBar/";
const std::string kFigure = kEditor + "AvatarArea/Figure/";
const char* kTools[6] = {"Textures", "Stickers", "Wrappers", "Colours", "Belts", "Shapes"};

constexpr Color32 kBlue{0, 0, 255, 255}, kGreen{0, 200, 0, 255}, kMagenta{255, 0, 255, 255};
// How long the saved picture is shown before the interstitial may cover it.
constexpr double kResultSeconds = 1.0;

// Alpha 0 pixels are compared by alpha alone: their colour is not part of the picture.
bool Near(Color32 got, Color32 want) {
  if (want.a == 0) return got.a == 0;
  auto off = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > 3; };
  return !off(got.r, want.r) && !off(got.g, want.g) && !off(got.b, want.b) && !off(got.a, want.a);
}
// What the shading sheet's grey (128 of 255) leaves of a colour.
Color32 Shaded(Color32 c) {
  auto s = [](uint8_t v) { return static_cast<uint8_t>((v * 128 + 127) / 255); };
  return {s(c.r), s(c.g), s(c.b), c.a};
}
Color32 Alpha(Color32 c, uint8_t a) { return {c.r, c.g, c.b, a}; }

std::set<std::string> Files(const fs::path& dir) {
  std::set<std::string> out;
  std::error_code ec;
  if (fs::is_directory(dir, ec))
    for (const auto& e : fs::recursive_directory_iterator(dir)) out.insert(fs::relative(e.path(), dir).string());
  return out;
}

class SaveScenario : public UiTest, public ::testing::WithParamInterface<apptest::Layout> {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dirs_.Enter(catalogtest::ContentDirs::OutputDir("save"));
    gallery_ = dirs_.dir / "Pictures";
    fs::create_directories(gallery_);
    apptest::InstallFolderGallery(gallery_);
    // The build captures what the cameras drew.
    savedRender_ = apptest::RenderCamerasEachFrame();
    Random::InitState(7);
    savedLanguage_ = DeviceInfo::languageCode();
  }
  void TearDown() override {
    DeviceInfo::SetLanguage(savedLanguage_);
    Engine::SetDriver(FramePhase::Render, savedRender_);
    Presenter::Shutdown();
    WebRequest::CloseConnections();
    server_.Stop();
    Gallery::SetInstance(nullptr);
    apptest::RemoveTestPlatforms();
    dirs_.Leave();
    fs::remove_all(dirs_.dir);
    UiTest::TearDown();
  }

  // The designs' files as the server sends them. The mask covers everything but two column
  // bands of the torso front: x 231..262 not covered (green), x 327..358 half covered (blue).
  // The shading sheet is grey (128) except the torso back face, which it leaves unshaded.
  void WriteServer(const fs::path& root) {
    const fs::path assets = root / "resources/vestra_android/Assets";
    Texture mask(585, 559), sheet(585, 559);
    for (int y = 0; y < 559; ++y)
      for (int x = 0; x < 585; ++x) {
        const bool front = y >= 357 && y < 485;
        mask.SetPixel32(x, y, front && x >= 231 && x < 263   ? Color32{0, 255, 0, 255}
                              : front && x >= 327 && x < 359 ? Color32{0, 0, 255, 255}
                                                             : Color32{255, 255, 255, 255});
        const bool back = front && x >= 427 && x < 555;
        sheet.SetPixel32(x, y, back ? Color32{255, 255, 255, 255} : Color32{128, 128, 128, 255});
      }
    for (const char* kind : {"Shirt", "Pants"}) {
      const fs::path d = assets / kind / "mask0";
      // Clear overlays, so that the screen shows the paint.
      catalogtest::WritePng(d / "first.png", 512, 512, {0, 0, 0, 0});
      catalogtest::WritePng(d / "back.png", 512, 512, {0, 0, 0, 0});
      catalogtest::WritePng(d / "second.png", 256, 512, {0, 0, 0, 0});
      ASSERT_TRUE(ImageCodec::WritePngFile(mask, (d / "mask.png").string()));
      fs::create_directories(assets / "Shadows" / kind);
      ASSERT_TRUE(ImageCodec::WritePngFile(sheet, (assets / "Shadows" / kind / "sh0.png").string()));
    }
  }

  // The app of layout `l` on a small catalogue whose first Denim texture is blue, first Knit
  // texture green, and whose first wrapper has only a magenta band over the top of the torso front.
  // `moreContent` adds to the catalogue folder before the scene loads.
  void Boot(const apptest::Layout& l, const std::function<void(const fs::path&)>& moreContent = {}) {
    layout_ = l;
    apptest::InstallTestPlatforms();
    ASSERT_NO_FATAL_FAILURE(WriteServer(dirs_.dir / "server"));
    ASSERT_NE(server_.Start((dirs_.dir / "server").string()), 0);
    Config::Set("server.resources", server_.BaseUrl());
    DeviceInfo::SetScreen(l.width, l.height, static_cast<float>(l.dpi));
    Presenter::Init(l.width, l.height);
    RegisterAppScenes();
    const fs::path res = dirs_.dir / "res";
    catalogtest::ContentSpec spec;
    spec.shirts = 2;
    spec.pants = 2;
    catalogtest::WriteContent(res, spec);
    catalogtest::WritePng(res / "Textures/Denim/tex0.png", 4, 4, kBlue);
    catalogtest::WritePng(res / "Textures/Knit/tex0.png", 4, 4, kGreen);
    Texture wrapper(1536, 768);  // starts clear
    for (int y = 384; y < 512; ++y)
      for (int x = 256; x < 768; ++x) wrapper.SetPixel32(x, y, kMagenta);
    ASSERT_TRUE(ImageCodec::WritePngFile(wrapper, (res / "Wrappers/Neon/wrapper0.png").string()));
    if (moreContent) moreContent(res);
    Resources::SetRoot(res.string());
    ASSERT_NE(LoadRegisteredScene(l.scene), nullptr);
    loader_ = FindObjectOfType<Content_Loader>(true);
    manager_ = FindObjectOfType<Manager>(true);
    ASSERT_TRUE(loader_ && manager_ && manager_->tMaker);
    maker_ = manager_->tMaker.Get();
    ASSERT_TRUE(RunUntil([this] { return loader_->loaded(); }));
    RunSeconds(1);
    if (Active("Canvas/Overlays/VersionWindow")) Tap("Canvas/Overlays/VersionWindow/Card/button: Not now");
    RunSeconds(1);  // the interstitial loads meanwhile
  }

  bool Active(const std::string& path) const { return uitest::ActiveAt(path); }
  bool EditorShown() {
    return Active("Canvas/EditorWindow") && !Active("Canvas/MainWindow") && !Active("Canvas/WaitPanel");
  }

  // Opens design 0 of a shirt or pants, or the T-shirt editor, by taps.
  void OpenEditor(int kind) {
    if (kind == 2) {
      Tap("Canvas/MainWindow/TopTabs/Tab T-shirt");
    } else {
      Tap(std::string("Canvas/MainWindow/KindButtons/Kind ") + (kind == 0 ? "Shirts" : "Pants"));
      GameObject* grid = FindOrFail(std::string("Canvas/MainWindow/") + (kind == 0 ? "Catalog Shirts" : "Catalog Pants") +
                                    "/Viewport/Content");
      GameObject* cell = nullptr;
      for (int i = 0; grid && i < grid->childCount() && !cell; ++i) {
        CaseObj* co = grid->GetChild(i)->GetComponent<CaseObj>();
        if (co && co->CaseType == TypeCase::MASK && co->NumberCase == 0 && IsTappable(grid->GetChild(i)))
          cell = grid->GetChild(i);
      }
      ASSERT_NE(cell, nullptr) << "design 0 of kind " << kind;
      Tap(cell);
    }
    ASSERT_TRUE(RunUntil([this] { return EditorShown(); }));
    ASSERT_EQ(manager_->session->NumberCategory, kind);
  }
  void CloseEditor() {
    Tap(kBar + "button: Back");
    ASSERT_TRUE(RunUntil([this] { return Active("Canvas/MainWindow") && !Active("Canvas/EditorWindow"); }));
    RunFrames(2);
  }
  void OpenTool(int tool) {
    RunSeconds(0.6);  // past the menu's lock
    Tap(kEditor + "ToolMenu/tool: " + kTools[tool]);
    RunSeconds(0.3);
  }
  // The paint of texture cell 0 of texture group `group`, through the texture tool.
  void ChooseTexture(int group) {
    ASSERT_NO_FATAL_FAILURE(OpenTool(0));
    ASSERT_LT(size_t(group), loader_->groupsTextures.size());
    Tap(loader_->groupsTextures[size_t(group)].Get());
    RunSeconds(0.3);
    ASSERT_FALSE(loader_->Textures(group).empty());
    ASSERT_NE(loader_->TextureGrid(), nullptr);
    GameObject* cell = loader_->TextureGrid()->CellOf(0);
    ASSERT_TRUE(IsTappable(cell)) << "texture group " << group << " cell " << (cell ? cell->name : "none") << " at "
                                  << WorldCenter(cell).x << ", " << WorldCenter(cell).y;
    Tap(cell);
  }
  // The colour of swatch `i`, through the colour tool.
  Color32 ChooseColour(int i) {
    OpenTool(3);
    GameObject* cell = FindOrFail(kEditor + "ContentPanels/Tool Colours/Colour Row/Colour " + std::to_string(i));
    EXPECT_TRUE(IsTappable(cell));
    Tap(cell);
    return cell->GetChild(1)->GetComponent<Image>()->color.ToColor32();
  }
  void ChooseWrapper() {
    OpenTool(2);
    GameObject* cell = nullptr;
    std::vector<GameObject*> stack{FindOrFail(kEditor + "ContentPanels/Tool Wrappers")};
    while (!stack.empty() && !cell) {
      GameObject* g = stack.back();
      stack.pop_back();
      CaseObj* co = g->GetComponent<CaseObj>();
      if (co && co->CaseType == TypeCase::WRAPPER && !co->isAds && IsTappable(g)) cell = g;
      for (int i = 0; i < g->childCount(); ++i) stack.push_back(g->GetChild(i));
    }
    ASSERT_NE(cell, nullptr);
    Tap(cell);
    ASSERT_FALSE(maker_->textureWrapper.empty());
  }
  // The torso tap area a design of this kind lets the user reach.
  std::string TorsoTap() {
    return IsTappable(FindOrFail(kFigure + "Torso/body bottom")) ? kFigure + "Torso/body bottom" : kFigure + "Torso/body top";
  }
  void TapPart(const std::string& name) {
    if (name.rfind("hand", 0) == 0)
      Tap(kFigure + (name == "hand left 2" ? "Arm L" : "Arm R") + "/Hand Taps/" + name);
    else
      Tap(kFigure + (name.find("left") != std::string::npos ? "Leg L" : "Leg R") + "/Leg Taps/" + name);
  }
  // Taps Save and waits for the result window; returns the files the gallery gained.
  std::set<std::string> Save() {
    const std::set<std::string> before = Files(gallery_);
    Tap(kBar + "button: Save");
    EXPECT_TRUE(RunUntil([this] { return !maker_->IsSaving(); }));
    std::set<std::string> added;
    for (const auto& f : Files(gallery_))
      if (!before.count(f) && !fs::is_directory(gallery_ / f)) added.insert(f);
    return added;
  }
  void Shot(const std::string& name) {
    const fs::path dir = fs::path(TAILOR_TEST_OUTPUT_DIR) / "save";
    fs::create_directories(dir);
    Presenter::RenderFrame();
    std::string err;
    EXPECT_TRUE(Presenter::WriteScreenshot((dir / (std::string(layout_.scene) + "-" + name + ".png")).string(), &err)) << err;
  }
  Color32 Unlit(GameObject* part, Vector3 local) { return uitest::UnlitPixel(manager_->_camera3D.Get(), part, local); }
  // A screenshot of the 3D view, with the avatar drawn as the frame left it.
  void Shot3D(const std::string& name) {
    manager_->_camera3D->Render();
    const fs::path dir = fs::path(TAILOR_TEST_OUTPUT_DIR) / "stickers";
    fs::create_directories(dir);
    Presenter::RenderFrame();
    std::string err;
    EXPECT_TRUE(Presenter::WriteScreenshot((dir / (std::string(layout_.scene) + "-" + name + ".png")).string(), &err)) << err;
  }
  void CloseAd() {
    if (Active("AdOverlay")) {
      Tap("AdOverlay/button: Close Ad");
      RunSeconds(0.5);
    }
  }
  // The interstitial that follows a saved design, once it has come; then closed.
  void WaitForAdAndClose() {
    EXPECT_TRUE(RunUntil([this] { return Active("AdOverlay"); })) << "the ad after the save";
    CloseAd();
  }
  // The first tappable object under `root` (depth first) that carries a catalogue cell `pick` takes.
  GameObject* FindCell(const std::string& root, const std::function<bool(const CaseObj&)>& pick) {
    std::vector<GameObject*> stack{FindOrFail(root)};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      const CaseObj* co = g->GetComponent<CaseObj>();
      if (co && pick(*co) && IsTappable(g)) return g;
      for (int i = 0; i < g->childCount(); ++i) stack.push_back(g->GetChild(i));
    }
    return nullptr;
  }
  // The free belt with a second picture, by a tap on its cell, dragged onto the part shown in
  // slot `slot` and confirmed; the design has no other sticker.
  GameObject* PlaceFreeBelt(const std::string& slot) {
    OpenTool(4);
    GameObject* cell = FindCell(kEditor + "ContentPanels/Tool Stickers/Sticker Views/Belts Panel", [](const CaseObj& co) {
      return co.CaseType == TypeCase::STICKER && co.beltSprite && !co.isAds;
    });
    EXPECT_NE(cell, nullptr) << "a free belt with its second picture";
    if (!cell) return nullptr;
    Tap(cell);
    EXPECT_EQ(maker_->AllStickersObject.size(), 1u);
    if (maker_->AllStickersObject.size() != 1) return nullptr;
    GameObject* belt = maker_->AllStickersObject[0].Get();
    Drag(WorldCenter(belt), WorldCenter(FindOrFail(slot + "/Outline")));
    Tap(belt->Find("Frame/Handle Confirm"));
    RunSeconds(0.5);
    return belt;
  }
  // A free catalogue sticker, by a tap on its cell, as the design's only sticker (selected).
  GameObject* PlaceSticker() {
    OpenTool(1);
    GameObject* cell = StickerCell();
    EXPECT_NE(cell, nullptr);
    if (!cell) return nullptr;
    Tap(cell);
    EXPECT_EQ(maker_->AllStickersObject.size(), 1u);
    return maker_->AllStickersObject.size() == 1 ? maker_->AllStickersObject[0].Get() : nullptr;
  }
  GameObject* StickerCell() {
    return FindCell(kEditor + "ContentPanels/Tool Stickers/Sticker Views/Stickers Scroll",
                    [](const CaseObj& co) { return co.CaseType == TypeCase::STICKER && !co.isAds; });
  }
  std::string ToastText() const { return manager_->toast ? manager_->toast->Message() : std::string(); }

  catalogtest::ContentDirs dirs_;
  std::string savedLanguage_;
  fs::path gallery_;
  ContentServer server_;
  Engine::PhaseDriver savedRender_ = nullptr;
  apptest::Layout layout_{};
  Content_Loader* loader_ = nullptr;
  Manager* manager_ = nullptr;
  TextureMaker* maker_ = nullptr;
};

struct Probe {
  const char* what;
  int x, y;
  std::function<Color32()> want;
};

// Each kind painted through taps: the torso blue, the L limb green, the R limb a swatch colour,
// the wrapper on, the shading on (shirts and pants). The saved file is probed where the
// template puts each face.
TEST_P(SaveScenario, ASavedDesignHoldsThePaintedFacesWhereTheTemplatePutsThem) {
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam()));
  Color32 colour{};
  auto blue = [] { return Shaded(kBlue); };
  auto green = [] { return Shaded(kGreen); };
  auto swatch = [&] { return Shaded(colour); };
  const std::vector<Probe> limbFaces = {
      {"block A front", 248, 140, green}, {"block A back", 116, 140, green},     {"block A side x 19", 50, 140, green},
      {"block A side x 151", 182, 140, green}, {"block B front", 340, 140, swatch}, {"block B back", 470, 140, swatch},
      {"block B side x 374", 405, 140, swatch}, {"block B side x 506", 537, 140, swatch},
  };
  const std::vector<Probe> torsoFaces = {
      {"torso front", 295, 400, blue},
      {"torso front, not covered", 245, 400, [] { return Color32{235, 235, 235, 0}; }},
      {"torso front, half covered", 342, 400, [] { return Alpha(Shaded(kBlue), 102); }},
      {"wrapper over the torso front", 295, 475, [] { return kMagenta; }},
      {"wrapper over a cleared pixel", 245, 475, [] { return kMagenta; }},
      {"torso back, unshaded", 490, 400, [] { return kBlue; }},
      {"torso side x 165", 196, 400, blue},
      {"torso side x 361", 392, 400, blue},
      {"torso bottom takes a cleared pixel", 295, 320, [] { return Color32{235, 235, 235, 0}; }},
      {"background", 5, 5, [] { return Color32{0, 0, 0, 0}; }},
  };
  const struct {
    const char* name;
    int kind;
    std::vector<const char*> left, right;
    std::vector<Probe> extra;
    const char* album;
    const char* pattern;
    int width, height;
  } kCases[] = {
      {"shirt", 0, {"hand left 2"}, {"hand right 2"},
       {{"block A top", 248, 240, green}, {"block B top", 340, 240, swatch}, {"torso top", 295, 520, blue}},
       "My Skins from Roblox", "Skin([0-9]|[1-9][0-9])\\.png", 585, 559},
      {"pants", 1, {"leg left 1", "leg left 2", "leg left 3"}, {"leg right 1", "leg right 2", "leg right 3"},
       {{"block A top stays blank", 248, 240, [] { return Color32{0, 0, 0, 0}; }},
        {"block B top stays blank", 340, 240, [] { return Color32{0, 0, 0, 0}; }},
        // The pants' torso paint leaves the view from above unpainted: plain white, shaded.
        {"torso top", 295, 520, [] { return Shaded({255, 255, 255, 255}); }}},
       "My Skins from Roblox", "Skin([0-9]|[1-9][0-9])\\.png", 585, 559},
      {"T-shirt", 2, {}, {}, {{"front picture", 64, 64, [] { return kBlue; }}}, "My T-Shirt from Roblox",
       "tShirt([0-9]|[1-9][0-9])\\.PNG", 128, 128},
  };
  std::set<std::string> names;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenEditor(c.kind));
    ASSERT_NO_FATAL_FAILURE(ChooseTexture(0));
    Tap(TorsoTap());
    if (!c.left.empty()) {
      ASSERT_NO_FATAL_FAILURE(ChooseTexture(2));
      for (const char* p : c.left) TapPart(p);
      colour = ChooseColour(4);
      for (const char* p : c.right) TapPart(p);
      ASSERT_NO_FATAL_FAILURE(ChooseWrapper());
      Tap(kBar + "button: Shading");
      ASSERT_TRUE(manager_->session->isActiveShadow) << "the design's sheet arrived";
    }
    RunSeconds(0.5);
    const size_t ads = Log::Count("Showing interstitial ad.");

    const std::set<std::string> added = Save();
    ASSERT_EQ(added.size(), 1u);
    const fs::path file = *added.begin();
    EXPECT_EQ(file.parent_path().string(), c.album);
    EXPECT_TRUE(std::regex_match(file.filename().string(), std::regex(c.pattern))) << file;
    names.insert(file.string());
    EXPECT_TRUE(Active(kEditor + "SavedWindow/Success"));
    EXPECT_FALSE(Active(kEditor + "SavedWindow/Failure"));
    EXPECT_FALSE(Active(kEditor + "SaveWaitPanel"));
    EXPECT_FALSE(Active("Canvas/WaitPanel"));
    EXPECT_EQ(Log::Count("Showing interstitial ad."), ads) << "the result window comes before the ad";
    EXPECT_FALSE(maker_->charOptionsFront.TextureCamerasObj->activeSelf());
    EXPECT_FALSE(maker_->charOptionsBack.TextureCamerasObj->activeSelf());
    auto* preview = FindOrFail(kEditor + "SavedWindow/Success/Preview Frame/Preview")->GetComponent<Image>();
    ASSERT_TRUE(preview->sprite);
    EXPECT_EQ(preview->sprite->texture, maker_->createdTexture);

    if (c.kind < 2) {
      // The editor's shading shows the front's faces again, as the view it returned to.
      const LoadShadowEffect& shade = manager_->session->ShadowEffectManager;
      for (size_t k = 0; k < 3; ++k) EXPECT_EQ(shade.shadowMaterials[k]->GetTexture("_ShadowTex"), shade.shadowParts[k]) << k;
    }
    const Decoded png = ReadPng(gallery_ / file);
    ASSERT_EQ(png.width, c.width);
    ASSERT_EQ(png.height, c.height);
    std::vector<Probe> probes = c.extra;
    if (c.kind < 2) {
      probes.insert(probes.end(), torsoFaces.begin(), torsoFaces.end());
      probes.insert(probes.end(), limbFaces.begin(), limbFaces.end());
    }
    for (const Probe& p : probes) {
      const Color32 got = png.At(p.x, p.y), want = p.want();
      EXPECT_TRUE(Near(got, want)) << p.what << " at (" << p.x << ", " << p.y << "): " << Str(got) << " want " << Str(want);
    }

    WaitForAdAndClose();
    EXPECT_EQ(Log::Count("Showing interstitial ad."), ads + 1);
    if (c.kind == 0) Shot("saved");
    Tap(kEditor + "SavedWindow/Success/button: Done");
    EXPECT_TRUE(maker_->charOptionsFront.TextureCamerasObj->activeSelf());
    RunSeconds(0.6);
    EXPECT_FALSE(Active(kEditor + "SavedWindow"));
    ASSERT_NO_FATAL_FAILURE(CloseEditor());
  }
  EXPECT_EQ(names.size(), 3u);
}

// The gallery refuses (the album's name is taken by a file): "Denied", the notice with its
// settings button, no ad, nothing written, the overlay gone.
TEST_P(SaveScenario, ARefusedGalleryShowsTheNoticeAndWritesNothing) {
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam()));
  {
    std::ofstream(gallery_ / "My Skins from Roblox") << "not a folder";
  }
  ASSERT_NO_FATAL_FAILURE(OpenEditor(0));
  ASSERT_NO_FATAL_FAILURE(ChooseTexture(0));
  Tap(TorsoTap());
  RunSeconds(0.5);
  const size_t ads = Log::Count("Showing interstitial ad.");
  const std::set<std::string> before = Files(gallery_);
  EXPECT_TRUE(Save().empty());
  EXPECT_EQ(Files(gallery_), before) << "nothing half-written";
  EXPECT_TRUE(Active(kEditor + "SavedWindow/Failure"));
  EXPECT_FALSE(Active(kEditor + "SavedWindow/Success"));
  EXPECT_EQ(Log::Count("Showing interstitial ad."), ads);
  EXPECT_FALSE(Active(kEditor + "SaveWaitPanel"));
  EXPECT_FALSE(Active("Canvas/WaitPanel"));
  EXPECT_FALSE(maker_->charOptionsFront.TextureCamerasObj->activeSelf());
  RunSeconds(kResultSeconds + 0.3);
  EXPECT_EQ(Log::Count("Showing interstitial ad."), ads) << "no ad after a refused save";
  Shot("refused");
  const std::string settings = kEditor + "SavedWindow/Failure/button: Open settings";
  ASSERT_TRUE(IsTappable(FindOrFail(settings)));
  Tap(settings);
  EXPECT_EQ(Log::Count("Settings opened"), 1u);
  Tap(kEditor + "SavedWindow/Failure/button: Close");
  RunSeconds(0.6);
  EXPECT_FALSE(Active(kEditor + "SavedWindow"));
  EXPECT_TRUE(maker_->charOptionsFront.TextureCamerasObj->activeSelf());
}

// The build renders one view per two frames: after each frame, the view shown, whether the wait
// overlay covers the editor and whether the build still runs. It starts from the back view,
// which it restores.
TEST_P(SaveScenario, TheBuildStepsThroughTheViewsFrameByFrame) {
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam()));
  using D = DrawMode;
  struct Frame {
    D view;
    bool running;
  };
  const struct {
    int kind;
    D start;
    std::vector<Frame> frames;  // [0] right after the start, then after each frame
  } kCases[] = {
      {0, D::BACK, {{D::FRONT, 1}, {D::FRONT, 1}, {D::BACK, 1}, {D::BACK, 1}, {D::SIDE, 1}, {D::SIDE, 1}, {D::BACK, 0}}},
      {1, D::BACK, {{D::FRONT, 1}, {D::FRONT, 1}, {D::BACK, 1}, {D::BACK, 1}, {D::SIDE, 1}, {D::SIDE, 1}, {D::BACK, 0}}},
      {2, D::FRONT, {{D::FRONT, 1}, {D::FRONT, 1}, {D::FRONT, 1}, {D::FRONT, 0}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    ASSERT_NO_FATAL_FAILURE(OpenEditor(c.kind));
    if (c.start == D::BACK) {
      Tap(kBar + "button: Turn");
      RunSeconds(1);
    }
    ASSERT_EQ(maker_->_DrawMode(), c.start);
    const RoutineHandle build = maker_->StartCoroutine(maker_->CreateTexture(c.kind, false));
    for (size_t f = 0; f < c.frames.size(); ++f) {
      if (f > 0) RunFrames(1);
      EXPECT_EQ(maker_->_DrawMode(), c.frames[f].view) << "frame " << f;
      EXPECT_EQ(build.Running(), c.frames[f].running) << "frame " << f;
      EXPECT_EQ(Active("Canvas/WaitPanel"), c.frames[f].running) << "frame " << f;
    }
    ASSERT_TRUE(maker_->createdTexture);
    EXPECT_EQ(maker_->createdTexture->Width(), c.kind == 2 ? 128 : 585);
    ASSERT_TRUE(maker_->MaterialBody->GetTexture("_MainTex"));
    EXPECT_EQ(maker_->MaterialBody->GetTexture("_MainTex")->Width(), 585) << "the avatar wears a template";
    ASSERT_NO_FATAL_FAILURE(CloseEditor());
  }
}

// Turning the avatar refreshes the front view's belt layers from the belt renders: the torso's
// whole, a left limb's left half, a right limb's right half.
TEST_P(SaveScenario, TurningShowsEachPartsBeltsOnItsLayer) {
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam()));
  ASSERT_NO_FATAL_FAILURE(OpenEditor(0));
  // Belts placed on the torso (green) and the R arm (red) of the front view, as the belt
  // cameras see them.
  const auto& belts = maker_->stickerObjectInRenderTextureFrontBelts;
  ASSERT_GE(belts.size(), 5u);
  const struct {
    size_t part;
    Color32 colour;
  } kPlaced[] = {{0, {0, 200, 0, 255}}, {2, {220, 0, 0, 255}}};
  for (const auto& b : kPlaced) {
    GameObject* belt = GameObject::Create("Belt", belts[b.part].Get());
    belt->rectTransform()->SetAnchors({0, 0}, {1, 1});
    belt->rectTransform()->SetSizeDelta({0, 0});
    auto picture = Texture::Create(8, 8);
    for (int i = 0; i < 64; ++i) picture->Data()[i] = b.colour;
    picture->Apply();
    belt->AddComponent<RawImage>()->texture = picture;
  }
  for (int turn = 0; turn < 2; ++turn) {
    Tap(kBar + "button: Turn");
    RunSeconds(1);
  }
  ASSERT_EQ(maker_->_DrawMode(), DrawMode::FRONT);
  const Color32 clear{0, 0, 0, 0};
  const struct {
    size_t part;
    Color32 left, right;  // at x 64 and x 192 of the 256-wide layer picture
  } kCases[] = {{0, {0, 200, 0, 255}, {0, 200, 0, 255}}, {1, clear, clear}, {2, clear, {220, 0, 0, 255}},
                {3, clear, clear},                       {4, clear, clear}};
  for (const auto& c : kCases) {
    SCOPED_TRACE("part " + std::to_string(c.part));
    const TexturePtr shown = maker_->charOptionsFront.CharRawImageBelts_UI[c.part]->texture;
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->Width(), 256);
    EXPECT_TRUE(Near(shown->GetPixel32(64, 128), c.left)) << Str(shown->GetPixel32(64, 128));
    EXPECT_TRUE(Near(shown->GetPixel32(192, 128), c.right)) << Str(shown->GetPixel32(192, 128));
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SaveScenario, ::testing::Values(apptest::kPhone, apptest::kTablet),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace tailor

namespace tailor {
namespace {

// A catalogue sticker placed on a blue shirt, left where it lands (the torso's centre) and
// confirmed in the front view, is in the saved template on the torso front only: over the
// middle of that face (the sticker is half the torso wide), with the paint around it. A belt
// released on the L arm is on that arm's front, back and sides, and nowhere on the R arm; the 3D
// view then shows them there.
TEST_P(SaveScenario, AStickerOnTheTorsoFrontAndABeltOnAnArmAreInTheSavedTemplate) {
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam()));
  ASSERT_NO_FATAL_FAILURE(OpenEditor(0));
  ASSERT_NO_FATAL_FAILURE(ChooseTexture(0));
  Tap(TorsoTap());
  GameObject* sticker = PlaceSticker();
  ASSERT_NE(sticker, nullptr);
  Tap(sticker->Find("Frame/Handle Confirm"));
  // A belt with its second picture (the catalogue's first, unlocked as a rewarded ad does)
  // released on the L arm in the front view.
  ASSERT_NO_FATAL_FAILURE(OpenTool(4));
  CaseObj* beltCell = nullptr;
  std::vector<GameObject*> stack = {FindOrFail(kEditor + "ContentPanels/Tool Stickers/Sticker Views/Belts Panel")};
  while (!stack.empty() && !beltCell) {
    GameObject* g = stack.back();
    stack.pop_back();
    CaseObj* co = g->GetComponent<CaseObj>();
    if (co && co->CaseType == TypeCase::STICKER && co->beltSprite && g->activeInHierarchy()) beltCell = co;
    for (int i = 0; i < g->childCount(); ++i) stack.push_back(g->GetChild(i));
  }
  ASSERT_NE(beltCell, nullptr);
  beltCell->DisableAdsMode();
  ASSERT_EQ(maker_->AllStickersObject.size(), 2u);
  GameObject* belt = maker_->AllStickersObject[1].Get();
  Drag(WorldCenter(belt), WorldCenter(FindOrFail(kFigure + "Arm L/Outline")));
  Tap(belt->Find("Frame/Handle Confirm"));
  RunSeconds(0.5);

  const std::set<std::string> added = Save();
  ASSERT_EQ(added.size(), 1u);
  const Decoded png = ReadPng(gallery_ / *added.begin());
  ASSERT_EQ(png.width, 585);
  const Color32 red{200, 40, 40, 255};
  static constexpr Color32 kUnpainted{245, 245, 245, 255};  // the arms, left unpainted
  const std::vector<Probe> probes = {
      {"torso front, middle", 295, 421, [&] { return red; }},
      {"torso front, middle left", 270, 400, [&] { return red; }},
      {"torso front, above the sticker", 295, 475, [] { return kBlue; }},
      {"torso back, middle", 490, 421, [] { return kBlue; }},
      {"L arm front, middle: the belt", 248, 140, [&] { return red; }},
      {"L arm back, middle: the belt's second picture", 116, 140, [&] { return red; }},
      {"L arm side: the belt's side copy", 51, 140, [&] { return red; }},
      {"L arm other side: the belt's side copy", 183, 140, [&] { return red; }},
      {"R arm front: no belt", 340, 140, [] { return kUnpainted; }},
      {"R arm back: no belt", 472, 140, [] { return kUnpainted; }},
      {"R arm side: no belt", 406, 140, [] { return kUnpainted; }},
      {"R arm other side: no belt", 538, 140, [] { return kUnpainted; }},
  };
  for (const Probe& p : probes) {
    const Color32 got = png.At(p.x, p.y), want = p.want();
    EXPECT_TRUE(Near(got, want)) << p.what << " at (" << p.x << ", " << p.y << "): " << Str(got) << " want " << Str(want);
  }
  WaitForAdAndClose();
  Shot("saved-sticker");
  Tap(kEditor + "SavedWindow/Success/button: Done");
  RunSeconds(0.6);

  // The 3D view shows the same. The editor's L arm, on the left of the screen, is the avatar's
  // right arm: its front and its outer side wear the belt; the avatar's left arm stays plain, on
  // its front and, seen after a quarter turn the other way, on its outer side.
  Tap(kBar + "button: 3D");
  ASSERT_TRUE(RunUntil([this] { return Active("3DViewCanvas"); }));
  GameObject* rig = manager_->viewManager->models[0]->GetChild(0);
  GameObject* torso = rig->Find("Torso");
  GameObject* beltArm = rig->Find("Right Arm");
  GameObject* mirrorArm = rig->Find("Left Arm");
  ASSERT_TRUE(torso && beltArm && mirrorArm);
  // A limb's front face lies at its mesh's largest z, its sides at its smallest and largest x.
  auto extent = [](GameObject* part, int axis, bool largest) {  // axis 0 x, 2 z
    float v = 0;
    for (const auto& p : part->GetComponent<MeshRenderer>()->mesh->positions)
      v = largest ? std::max(v, p[axis]) : std::min(v, p[axis]);
    return v;
  };
  const Vector2 centre{static_cast<float>(layout_.width) / 2, static_cast<float>(layout_.height) / 2};
  struct Look {
    const char* what;
    GameObject* part;
    Vector3 point;  // in the part's own space
    Color32 want;
  };
  const struct View {
    const char* name;
    float dragX;  // screen pixels to the right before looking
    const char* shot;
    std::vector<Look> probes;
  } kViews[] = {
      {"front", 0, "sticker-3d-front",
       {{"torso front: the sticker", torso, {0, 1, 0.5f}, red},
        {"belt arm front: the belt", beltArm, {0, -1, extent(beltArm, 2, true)}, red},
        {"mirrored arm front: plain", mirrorArm, {0, -1, extent(mirrorArm, 2, true)}, kUnpainted}}},
      {"turned right", 150, "sticker-3d-side",
       {{"belt arm outer side: the belt's side copy", beltArm, {extent(beltArm, 0, false), -1, 0}, red}}},
      {"turned left", -300, nullptr,
       {{"mirrored arm outer side: plain", mirrorArm, {extent(mirrorArm, 0, true), -1, 0}, kUnpainted}}},
  };
  for (const View& v : kViews) {
    SCOPED_TRACE(v.name);
    if (v.dragX != 0) Drag(centre, centre + Vector2{v.dragX, 0});
    for (const auto& p : v.probes) {
      const Color32 got = Unlit(p.part, p.point);
      EXPECT_TRUE(Near(got, p.want)) << p.what << ": " << Str(got) << " want " << Str(p.want);
    }
    if (v.shot) Shot3D(v.shot);
  }
}

}  // namespace
}  // namespace tailor

namespace tailor {
namespace {

// The first editor session of a run is a T-shirt: no shirt or pants session has chosen the
// shaded images yet. A colour on the torso, saved through Save, is the saved picture; the 3D
// view then wears it.
TEST_P(SaveScenario, ATShirtAsTheFirstSessionOfARunSavesAndShowsIn3D) {
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam()));
  ASSERT_NO_FATAL_FAILURE(OpenEditor(2));
  const Color32 colour = ChooseColour(4);
  Tap(TorsoTap());
  RunSeconds(0.5);
  const std::set<std::string> added = Save();
  ASSERT_EQ(added.size(), 1u) << "no file; log: " << Log::Count("CreateTexture: the editor has no part images to capture");
  const fs::path file = *added.begin();
  EXPECT_EQ(file.parent_path().string(), "My T-Shirt from Roblox");
  EXPECT_TRUE(std::regex_match(file.filename().string(), std::regex("tShirt([0-9]|[1-9][0-9])\\.PNG"))) << file;
  const Decoded png = ReadPng(gallery_ / file);
  ASSERT_EQ(png.width, 128);
  ASSERT_EQ(png.height, 128);
  EXPECT_TRUE(Near(png.At(64, 64), colour)) << Str(png.At(64, 64)) << " want " << Str(colour);
  EXPECT_TRUE(Active(kEditor + "SavedWindow/Success"));
  WaitForAdAndClose();
  Tap(kEditor + "SavedWindow/Success/button: Done");
  RunSeconds(0.6);

  Tap(kBar + "button: 3D");
  ASSERT_TRUE(RunUntil([this] { return Active("3DViewCanvas"); }));
  GameObject* torso = manager_->viewManager->models[0]->GetChild(0)->Find("Torso");
  ASSERT_TRUE(torso);
  const Color32 got = Unlit(torso, {0, 0.5f, 0.5f});
  EXPECT_TRUE(Near(got, colour)) << "the 3D torso front: " << Str(got) << " want " << Str(colour);
}

// A sticker placed and left selected (neither confirmed nor released) is in the saved file,
// over the middle of the torso front, as the 3D view would show it.
TEST_P(SaveScenario, ASelectedStickerIsInTheSavedTemplate) {
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam()));
  ASSERT_NO_FATAL_FAILURE(OpenEditor(0));
  ASSERT_NO_FATAL_FAILURE(ChooseTexture(0));
  Tap(TorsoTap());
  ASSERT_NE(PlaceSticker(), nullptr);
  ASSERT_TRUE(maker_->FirstSelectedSticker()) << "the sticker is still selected";
  RunSeconds(0.5);
  const std::set<std::string> added = Save();
  ASSERT_EQ(added.size(), 1u);
  const Decoded png = ReadPng(gallery_ / *added.begin());
  ASSERT_EQ(png.width, 585);
  const Color32 red{200, 40, 40, 255};
  const std::vector<Probe> probes = {
      {"torso front, middle: the sticker", 295, 421, [&] { return red; }},
      {"torso front, above the sticker: the paint", 295, 475, [] { return kBlue; }},
      {"torso back: the paint", 490, 421, [] { return kBlue; }},
  };
  for (const Probe& p : probes) {
    const Color32 got = png.At(p.x, p.y), want = p.want();
    EXPECT_TRUE(Near(got, want)) << p.what << " at (" << p.x << ", " << p.y << "): " << Str(got) << " want " << Str(want);
  }
}

// Save tapped at once after a part was painted, while its paint still pops in: the saved
// colour is the paint's own, for a shirt and for a T-shirt.
TEST_P(SaveScenario, SaveRightAfterPaintingStoresTheExactColour) {
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam()));
  const struct {
    const char* name;
    int kind;
    int x, y;  // a pixel of the torso front in the saved file
  } kCases[] = {{"shirt", 0, 295, 400}, {"T-shirt", 2, 64, 64}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenEditor(c.kind));
    const Color32 colour = ChooseColour(4);
    RunSeconds(0.5);
    Tap(TorsoTap());
    const std::set<std::string> added = Save();  // the tap starts in the frame after the paint's
    ASSERT_EQ(added.size(), 1u);
    const Decoded png = ReadPng(gallery_ / *added.begin());
    ASSERT_GT(png.width, c.x);
    const Color32 got = png.At(c.x, c.y);
    EXPECT_EQ(Str(got), Str(colour)) << "the torso front";
    WaitForAdAndClose();
    Tap(kEditor + "SavedWindow/Success/button: Done");
    RunSeconds(0.6);
    ASSERT_NO_FATAL_FAILURE(CloseEditor());
  }
}

// After a successful save the result window shows the saved picture before any ad: the ad
// comes after a second over it, or at once when the user closes the window sooner.
TEST_P(SaveScenario, TheResultWindowIsSeenBeforeTheAd) {
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam()));
  const struct {
    const char* name;
    bool closeEarly;
  } kCases[] = {{"left open", false}, {"closed at once", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenEditor(0));
    ASSERT_NO_FATAL_FAILURE(ChooseTexture(0));
    Tap(TorsoTap());
    RunSeconds(1);  // the interstitial is loaded
    const size_t ads = Log::Count("Showing interstitial ad.");
    ASSERT_EQ(Save().size(), 1u);
    const std::string done = kEditor + "SavedWindow/Success/button: Done";
    EXPECT_TRUE(IsTappable(FindOrFail(done))) << "the result window is on top";
    EXPECT_FALSE(Active("AdOverlay"));
    if (c.closeEarly) {
      RunSeconds(0.3);
      Tap(done);
      EXPECT_TRUE(RunUntil([this] { return Active("AdOverlay"); })) << "the ad follows the closed window";
      EXPECT_EQ(Log::Count("Showing interstitial ad."), ads + 1);
      CloseAd();
      RunSeconds(0.6);
      EXPECT_FALSE(Active(kEditor + "SavedWindow"));
    } else {
      RunSeconds(kResultSeconds - 0.1);
      EXPECT_FALSE(Active("AdOverlay")) << "the window stays uncovered for its first second";
      EXPECT_TRUE(IsTappable(FindOrFail(done)));
      EXPECT_TRUE(RunUntil([this] { return Active("AdOverlay"); }));
      EXPECT_EQ(Log::Count("Showing interstitial ad."), ads + 1);
      CloseAd();
      EXPECT_TRUE(Active(kEditor + "SavedWindow/Success")) << "the window is still there after the ad";
      Tap(done);
      RunSeconds(0.6);
    }
    EXPECT_EQ(Log::Count("Showing interstitial ad."), ads + 1) << "one ad per save";
    ASSERT_NO_FATAL_FAILURE(CloseEditor());
  }
}

// The back key while a save has the screen: during the build it is ignored (the editor stays,
// the save ends in its result window); over the result window it closes only that window, and
// the ad follows.
TEST_P(SaveScenario, TheBackKeyDuringASaveLeavesTheEditorOpen) {
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam()));
  ASSERT_NO_FATAL_FAILURE(OpenEditor(0));
  ASSERT_NO_FATAL_FAILURE(ChooseTexture(0));
  Tap(TorsoTap());
  RunSeconds(1);
  const size_t ads = Log::Count("Showing interstitial ad.");
  const std::set<std::string> before = Files(gallery_);
  Tap(kBar + "button: Save");
  ASSERT_TRUE(maker_->IsSaving());
  Input::PushKey(Input::KeyEscape);
  RunFrames(1);
  EXPECT_TRUE(maker_->IsSaving()) << "the build goes on";
  ASSERT_TRUE(RunUntil([this] { return !maker_->IsSaving(); }));
  EXPECT_EQ(Files(gallery_).size(), before.size() + 2) << "the album and the file";
  EXPECT_TRUE(Active(kEditor + "SavedWindow/Success"));
  EXPECT_TRUE(Active("Canvas/EditorWindow"));
  EXPECT_FALSE(Active("Canvas/MainWindow"));

  Input::PushKey(Input::KeyEscape);
  RunFrames(1);
  EXPECT_TRUE(RunUntil([this] { return Active("AdOverlay"); })) << "the ad follows the closed window";
  EXPECT_EQ(Log::Count("Showing interstitial ad."), ads + 1);
  CloseAd();
  RunSeconds(0.6);
  EXPECT_FALSE(Active(kEditor + "SavedWindow"));
  EXPECT_TRUE(EditorShown()) << "the key closed the result window, not the editor";
  EXPECT_TRUE(maker_->charOptionsFront.TextureCamerasObj->activeSelf());
  // With nothing of the save left on screen, the key is the editor's Back again.
  Input::PushKey(Input::KeyEscape);
  EXPECT_TRUE(RunUntil([this] { return Active("Canvas/MainWindow") && !Active("Canvas/EditorWindow"); }));
}

// Save on an untouched design, of each kind, says so and writes nothing: no file, no result
// window, no ad. One English and one Russian run.
TEST_P(SaveScenario, SavingAnUntouchedDesignAsksForPaintAndWritesNothing) {
  ASSERT_NO_FATAL_FAILURE(Boot(GetParam()));
  const struct {
    const char* name;
    int kind;
    const char* lang;
    const char* message;
  } kCases[] = {
      {"shirt", 0, "en", "Paint something first"},
      {"pants", 1, "en", "Paint something first"},
      {"T-shirt", 2, "en", "Paint something first"},
      {"T-shirt in Russian", 2, "ru", "Сначала раскрасьте что-нибудь"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    DeviceInfo::SetLanguage(c.lang);
    ASSERT_NO_FATAL_FAILURE(OpenEditor(c.kind));
    ASSERT_NO_FATAL_FAILURE(ChooseTexture(0));  // a paint chosen, nothing painted with it
    RunSeconds(0.5);
    const size_t ads = Log::Count("Showing interstitial ad.");
    EXPECT_TRUE(Save().empty());
    EXPECT_TRUE(Files(gallery_).empty()) << "not even an album";
    EXPECT_EQ(ToastText(), c.message);
    EXPECT_FALSE(Active(kEditor + "SavedWindow"));
    EXPECT_FALSE(Active(kEditor + "SaveWaitPanel"));
    EXPECT_FALSE(Active("Canvas/WaitPanel"));
    RunSeconds(kResultSeconds + 0.3);
    EXPECT_EQ(Log::Count("Showing interstitial ad."), ads);
    EXPECT_TRUE(EditorShown());
    ASSERT_NO_FATAL_FAILURE(CloseEditor());
  }
  // Painted and saved while the message still shows: the result window is not left under it.
  DeviceInfo::SetLanguage("en");
  ASSERT_NO_FATAL_FAILURE(OpenEditor(0));
  RunSeconds(0.5);
  CloseAd();  // the third design opening's
  ASSERT_NO_FATAL_FAILURE(ChooseTexture(0));
  EXPECT_TRUE(Save().empty());
  ASSERT_EQ(ToastText(), "Paint something first");
  Tap(TorsoTap());
  EXPECT_EQ(Save().size(), 1u);
  EXPECT_TRUE(Active(kEditor + "SavedWindow/Success"));
  EXPECT_EQ(ToastText(), "") << "the message stays over the result window";
}

// A belt faded with the opacity slider is saved as faint as the editor shows it: laid over the
// paint once, not twice.
TEST_P(SaveScenario, AFadedBeltIsSavedAsTheEditorShowsIt) {
  ASSERT_NO_FATAL_FAILURE(
      Boot(GetParam(), [](const fs::path& res) { catalogtest::WritePng(res / "Stickers/Belts/temp_1.png", 4, 4); }));
  ASSERT_NO_FATAL_FAILURE(OpenEditor(0));
  ASSERT_NO_FATAL_FAILURE(ChooseTexture(0));
  Tap(kFigure + "Torso/body top");
  Tap(kFigure + "Torso/body bottom");
  GameObject* belt = PlaceFreeBelt(kFigure + "Torso");
  ASSERT_NE(belt, nullptr);
  // Picked up again, faded to about half on the slider, and put down.
  Tap(belt);
  ASSERT_TRUE(maker_->opacitySlider);
  Vector3 c[4];
  maker_->opacitySlider->rectTransform()->GetWorldCorners(c);
  TapAt({0.5f * (c[0].x + c[2].x), 0.5f * (c[0].y + c[2].y)});
  const float a = belt->GetChild(0)->GetComponent<Image>()->color.a;
  ASSERT_GT(a, 0.3f);
  ASSERT_LT(a, 0.7f);
  Tap(belt->Find("Frame/Handle Confirm"));
  RunSeconds(0.5);

  // Where its middle lies on the torso front.
  GameObject* torso = FindOrFail(kFigure + "Torso");
  Vector3 t[4];
  torso->rectTransform()->GetWorldCorners(t);
  const Vector2 mid = WorldCenter(belt);
  const int x = 231 + static_cast<int>((mid.x - t[0].x) / (t[2].x - t[0].x) * 128);
  const int y = 357 + static_cast<int>((mid.y - t[0].y) / (t[2].y - t[0].y) * 128);
  const std::set<std::string> added = Save();
  ASSERT_EQ(added.size(), 1u);
  const Decoded png = ReadPng(gallery_ / *added.begin());
  ASSERT_EQ(png.width, 585);
  constexpr Color32 kBelt{200, 40, 40, 255};  // the belt's picture
  auto over = [a](uint8_t paint, uint8_t b) { return static_cast<uint8_t>(std::lround(paint + (b - paint) * a)); };
  const Color32 want{over(kBlue.r, kBelt.r), over(kBlue.g, kBelt.g), over(kBlue.b, kBelt.b), 255};
  const Color32 got = png.At(x, y);
  EXPECT_TRUE(Near(got, want)) << "at (" << x << ", " << y << "): " << Str(got) << " want " << Str(want) << ", alpha " << a;
}

// A belt goes round the part it was put on, in whichever view it was put on: the editor shows it
// on that part in the front and in the back view (a limb on its own side of the screen in each),
// the saved template has it on that part's front, back and both side faces and nowhere else, and
// the 3D view shows it on the same side of the screen as the editor. L is the limb the front
// view shows on the left; the back view shows it on the right.
TEST_P(SaveScenario, ABeltGoesRoundThePartItWasPutOn) {
  // The free belt of the catalogue (cell 1) gets a second picture of another colour, so that
  // the two pictures are told apart wherever they land.
  constexpr Color32 kOwn{200, 40, 40, 255}, kSecond{40, 90, 220, 255};
  ASSERT_NO_FATAL_FAILURE(
      Boot(GetParam(), [&](const fs::path& res) { catalogtest::WritePng(res / "Stickers/Belts/temp_1.png", 4, 4, kSecond); }));
  enum Part { TORSO, L, R };
  const char* kPartNames[3] = {"torso", "L limb", "R limb"};
  struct Face {
    const char* what;
    int x, y;
    bool front, back;  // the front face, the back face; otherwise a side
  };
  auto faces = [](int front, int back, int side1, int side2, int y) {
    return std::vector<Face>{{"front", front, y, true, false},
                             {"back", back, y, false, true},
                             {"side", side1, y, false, false},
                             {"other side", side2, y, false, false}};
  };
  // The template's faces of each part: the torso, block A (the L limb), block B (the R limb).
  const std::vector<Face> partFaces[3] = {faces(231, 427, 361, 165, 357), faces(217, 85, 19, 151, 76),
                                          faces(308, 440, 374, 506, 76)};
  auto faceWidth = [](Part p, const Face& f) { return p == TORSO && (f.front || f.back) ? 128 : 64; };
  auto countNear = [](const Decoded& png, int x0, int y0, int w, int h, Color32 c) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) n += Near(png.At(x, y), c);
    return n;
  };
  auto yaw = [this] {
    float y = std::fmod(manager_->viewManager->TargetModel->transform()->localEulerAngles().y, 360.0f);
    if (y < 0) y += 360;
    return y;
  };
  auto dismissAd = [this] {
    RunSeconds(0.8);
    CloseAd();
  };
  auto screenAt = [](Vector2 p) {
    RunFrames(1);
    Presenter::RenderFrame();
    return Presenter::ScreenTarget().GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  auto isBelt = [&](Color32 c) { return Near(c, kOwn) || Near(c, kSecond); };

  for (int kind : {0, 1})
    for (Part part : {TORSO, L, R})
      for (DrawMode placed : {DrawMode::FRONT, DrawMode::BACK}) {
        const bool placedFront = placed == DrawMode::FRONT;
        SCOPED_TRACE(std::string(kind == 0 ? "shirt, " : "pants, ") + kPartNames[part] + ", put on in the " +
                     (placedFront ? "front" : "back"));
        ASSERT_NO_FATAL_FAILURE(OpenEditor(kind));
        dismissAd();
        if (!placedFront) {
          Tap(kBar + "button: Turn");
          RunSeconds(1);
        }
        ASSERT_EQ(maker_->_DrawMode(), placed);
        const std::string limb = kind == 0 ? "Arm" : "Leg";
        // The slot that shows a part in a view: the L limb on the left in the front, on the right
        // in the back.
        auto slotOf = [&](Part p, bool front) {
          if (p == TORSO) return kFigure + "Torso";
          return kFigure + limb + ((p == L) == front ? " L" : " R");
        };

        // The belt, by a tap on its cell, dragged onto the part and confirmed.
        GameObject* belt = PlaceFreeBelt(slotOf(part, placedFront));
        ASSERT_NE(belt, nullptr);

        // (a) The editor, in the view it was put on in and then turned: the part's slot in that
        // view wears the belt (its own picture where it was put on, the second one in the other
        // view), the other parts' slots do not.
        for (int turn = 0; turn < 2; ++turn) {
          const bool front = placedFront == (turn == 0);
          SCOPED_TRACE(front ? "editor, front view" : "editor, back view");
          if (turn == 1) {
            Tap(kBar + "button: Turn");
            RunSeconds(1);
          }
          const Color32 want = turn == 0 ? kOwn : kSecond;
          for (Part p : {TORSO, L, R}) {
            const Color32 got = screenAt(WorldCenter(FindOrFail(slotOf(p, front) + "/Outline")));
            if (p == part)
              EXPECT_TRUE(Near(got, want)) << kPartNames[p] << " at " << slotOf(p, front) << ": " << Str(got) << " want "
                                           << Str(want);
            else
              EXPECT_FALSE(isBelt(got)) << kPartNames[p] << " at " << slotOf(p, front) << ": " << Str(got);
          }
        }
        if (HasFailure()) Shot(std::string("belt-editor-") + (kind == 0 ? "shirt-" : "pants-") + kPartNames[part]);

        // (b) The saved template: the part's front, back and both sides wear the belt, the faces
        // of the other parts nothing of it.
        const std::set<std::string> added = Save();
        ASSERT_EQ(added.size(), 1u);
        const Decoded png = ReadPng(gallery_ / *added.begin());
        ASSERT_EQ(png.width, 585);
        for (Part p : {TORSO, L, R})
          for (const Face& f : partFaces[p]) {
            const int w = faceWidth(p, f);
            const int own = countNear(png, f.x, f.y, w, 128, kOwn), second = countNear(png, f.x, f.y, w, 128, kSecond);
            const std::string where = std::string(kPartNames[p]) + " " + f.what + " at x " + std::to_string(f.x);
            if (p != part) {
              EXPECT_EQ(own + second, 0) << where << ": " << own << " + " << second << " belt pixels";
            } else {
              // Its own picture on the face of the view it was put on in, the second one elsewhere.
              const bool ownHere = (f.front && placedFront) || (f.back && !placedFront);
              EXPECT_GE(ownHere ? own : second, 16) << where << ": own " << own << ", second " << second;
              EXPECT_EQ(ownHere ? second : own, 0) << where << ": own " << own << ", second " << second;
            }
          }
        Tap(kEditor + "SavedWindow/Success/button: Done");
        WaitForAdAndClose();  // the ad follows the closed result window
        RunSeconds(0.6);

        // (c) The 3D view, from the front and from the back: the belt on the part that shows on
        // the same side of the screen as the editor showed it.
        Tap(kBar + "button: 3D");
        ASSERT_TRUE(RunUntil([this] { return Active("3DViewCanvas"); }));
        dismissAd();
        GameObject* rig = manager_->viewManager->models[0]->GetChild(0);
        GameObject* torso = rig->Find("Torso");
        GameObject* limbA = rig->Find(kind == 0 ? "Right Arm" : "Right Leg");
        GameObject* limbB = rig->Find(kind == 0 ? "Left Arm" : "Left Leg");
        ASSERT_TRUE(torso && limbA && limbB);
        Camera3D* cam = manager_->_camera3D.Get();
        // The middle of a part's front (largest z) or back face, in its own space.
        auto faceCentre = [](GameObject* g, bool front) {
          glm::vec3 lo{1e9f}, hi{-1e9f};
          for (const auto& q : g->GetComponent<MeshRenderer>()->mesh->positions)
            for (int a = 0; a < 3; ++a) {
              lo[a] = std::min(lo[a], q[a]);
              hi[a] = std::max(hi[a], q[a]);
            }
          return Vector3{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, front ? hi.z : lo.z};
        };
        auto screenX = [cam](GameObject* g) {
          const Vector3 w = g->transform()->TransformPoint({0, 0, 0});
          const glm::vec4 c = cam->ProjectionMatrix() * cam->ViewMatrix() * glm::vec4(w.x, w.y, w.z, 1);
          return c.x / c.w;
        };
        const Vector2 centre{static_cast<float>(layout_.width) / 2, static_cast<float>(layout_.height) / 2};
        for (int turn = 0; turn < 2; ++turn) {
          const bool front = turn == 0;
          SCOPED_TRACE(front ? "3D, from the front" : "3D, from the back");
          if (!front) {
            Drag(centre, centre + Vector2{300, 0});
            ASSERT_NEAR(yaw(), 180, 2);
          }
          // The limbs as the screen shows them now: the editor's view of this side puts the L
          // limb on the left from the front and on the right from the back.
          const bool aLeft = screenX(limbA) < screenX(limbB);
          GameObject* shownLeft = aLeft ? limbA : limbB;
          GameObject* shownRight = aLeft ? limbB : limbA;
          GameObject* limbL = front ? shownLeft : shownRight;
          GameObject* limbR = front ? shownRight : shownLeft;
          GameObject* parts[3] = {torso, limbL, limbR};
          const Color32 want = front == placedFront ? kOwn : kSecond;
          for (Part p : {TORSO, L, R}) {
            const Color32 got = Unlit(parts[p], faceCentre(parts[p], front));
            if (p == part)
              EXPECT_TRUE(Near(got, want)) << kPartNames[p] << ": " << Str(got) << " want " << Str(want);
            else
              EXPECT_FALSE(isBelt(got)) << kPartNames[p] << ": " << Str(got);
          }
          if (HasFailure()) Shot3D(std::string("belt-3d-") + (kind == 0 ? "shirt-" : "pants-") + kPartNames[part]);
        }
        Tap("3DViewCanvas/TopBar/button: Back");
        ASSERT_TRUE(RunUntil([this] { return EditorShown() && !Active("3DViewCanvas"); }));
        ASSERT_NO_FATAL_FAILURE(CloseEditor());
      }
}

}  // namespace
}  // namespace tailor

namespace tailor {
namespace {

// A belt put on the L arm in the back view, seen from the front, then moved to the torso in the
// back view: the saved template has it on the torso only, nothing left on the arm it was moved
// from (whose front the editor shows without it in the front view too).
TEST_P(SaveScenario, ABeltMovedInTheBackLeavesNothingOnThePartItLeft) {
  // The free belt (cell 1) with its second picture.
  constexpr Color32 kOwn{200, 40, 40, 255}, kSecond{40, 90, 220, 255};
  ASSERT_NO_FATAL_FAILURE(
      Boot(GetParam(), [&](const fs::path& res) { catalogtest::WritePng(res / "Stickers/Belts/temp_1.png", 4, 4, kSecond); }));
  ASSERT_NO_FATAL_FAILURE(OpenEditor(0));
  auto turn = [] {
    Tap(kBar + "button: Turn");
    RunSeconds(1);
  };
  turn();
  ASSERT_EQ(maker_->_DrawMode(), DrawMode::BACK);
  // The back view shows the L arm on the right.
  GameObject* belt = PlaceFreeBelt(kFigure + "Arm R");
  ASSERT_NE(belt, nullptr);
  turn();
  turn();
  // Pressed again where it was released (it snapped to the arm's edge: pressed between that and
  // the arm's middle, on the arm), dragged onto the torso and confirmed.
  const Vector2 arm = WorldCenter(FindOrFail(kFigure + "Arm R/Outline"));
  const Vector2 press = (arm + WorldCenter(belt)) * 0.5f;
  Drag(press, press + (WorldCenter(FindOrFail(kFigure + "Torso/Outline")) - arm));
  ASSERT_EQ(belt->GetComponent<StickerObj_Manager>()->selectedPartNumber, 0) << "moved onto the torso";
  Tap(belt->Find("Frame/Handle Confirm"));
  RunSeconds(0.5);
  // The back view shows it on the torso now, and the arm without it.
  auto screenAt = [](const std::string& slot) {
    RunFrames(1);
    Presenter::RenderFrame();
    const Vector2 p = WorldCenter(FindOrFail(kFigure + slot + "/Outline"));
    return Presenter::ScreenTarget().GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  EXPECT_TRUE(Near(screenAt("Torso"), kOwn)) << Str(screenAt("Torso"));
  EXPECT_FALSE(Near(screenAt("Arm R"), kOwn) || Near(screenAt("Arm R"), kSecond)) << Str(screenAt("Arm R"));

  const std::set<std::string> added = Save();
  ASSERT_EQ(added.size(), 1u);
  const Decoded png = ReadPng(gallery_ / *added.begin());
  ASSERT_EQ(png.width, 585);
  auto count = [&](int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) n += Near(png.At(x, y), kOwn) || Near(png.At(x, y), kSecond);
    return n;
  };
  EXPECT_GE(count(231, 357, 128, 128), 16) << "the torso front";
  EXPECT_GE(count(427, 357, 128, 128), 16) << "the torso back";
  const struct {
    const char* what;
    int x;
  } kArmFaces[] = {{"L arm front", 217}, {"L arm back", 85},  {"L arm side", 19},  {"L arm other side", 151},
                   {"R arm front", 308}, {"R arm back", 440}, {"R arm side", 374}, {"R arm other side", 506}};
  for (const auto& f : kArmFaces) EXPECT_EQ(count(f.x, 76, 64, 128), 0) << f.what;
}

// The real app under a file size limit smaller than a picture: the save's write fails, the app
// stays up and shows the failure, and the gallery keeps no partial picture and no temporary file.
TEST(SaveUnderAFileSizeLimit, FailsTheSaveInsteadOfEndingTheApp) {
  const std::string dir = test::FreshDir("save-size-limit");
  fs::create_directories(dir + "/gallery");
  // On a first start the story set may play over the main window: the first tap waits until
  // it is over.
  std::ofstream(dir + "/save.json") << R"([
 {"waitActive": "Canvas/MainWindow", "timeout": 60},
 {"wait": 18},
 {"tap": "Canvas/MainWindow/Catalog Shirts/Viewport/Content/Template Cell 1"},
 {"waitActive": "Canvas/EditorWindow/ContentPanels/Tool Textures", "timeout": 60},
 {"wait": 1.5},
 {"tapNamed": "Texture Cell1", "timeout": 10},
 {"tapNamed": "body top", "timeout": 10},
 {"wait": 0.5},
 {"tap": "Canvas/EditorWindow/TopBar/button: Save"},
 {"waitActive": "Canvas/EditorWindow/SavedWindow/Failure", "timeout": 60},
 {"quit": true}
])";
  // 16 blocks of the shell's (8 or 16 KiB): room for the settings, not for a template.
  const std::string cmd = "ulimit -f 16 && exec '" + test::TailorBinary() + "' --headless --set content.serverPort=0 --data-dir '" +
                          dir + "/data' --gallery '" + dir + "/gallery' --script '" + dir + "/save.json' 2>&1";
  std::string output;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) output.append(buf, n);
  const int status = pclose(p);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n" << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_NE(output.find("writing the picture failed: File too large"), std::string::npos) << output;
  std::vector<std::string> left;
  for (const auto& e : fs::recursive_directory_iterator(dir + "/gallery")) left.push_back(e.path().string());
  EXPECT_TRUE(left.empty()) << left.front();
}

}  // namespace
}  // namespace tailor
