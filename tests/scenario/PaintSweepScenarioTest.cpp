// Every sample design of every kind, painted by taps as a user paints it: each tap area of the
// kind gets its own colour, first in the front view and then in the back view; after each pass
// the design is saved through the Save button, the file is read back and every face the template
// gives the tapped part is probed, and the 3D view shows each colour on the screen side the
// editor showed it on. A tap on what the design leaves bare paints nothing and says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Scenes/Scenes.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Editor/StickerObj_Manager.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/Manager.h"
#include "Scripts/Viewer/Viewer3d_Manager.h"
#include "content_server/ContentServer.h"
#include "engine/core/Config.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/desktop/DesktopGallery.h"
#include "engine/graphics/Camera3D.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/host/Presenter.h"
#include "engine/io/ImageCodec.h"
#include "engine/io/Resources.h"
#include "engine/io/WebRequest.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Reachability.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toast.h"
#include "support/AppRendering.h"
#include "support/AppLayouts.h"
#include "support/Camera3DProbe.h"
#include "support/CatalogFixture.h"
#include "support/NetworkWait.h"
#include "support/TestPlatforms.h"
#include "support/SavedPng.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;
using namespace uitest;

const std::string kEditor = "Canvas/EditorWindow/";
const std::string kBar = kEditor + "TopBar/";
const std::string kFigure = kEditor + "AvatarArea/Figure/";
const std::string kView = "3DViewCanvas/";
const fs::path kServer = fs::path(TAILOR_CONTENT_DIR) / "content/server";
const fs::path kAssets = kServer / "resources/vestra_android/Assets";

// The sample catalogue's designs, read from the catalogue description the build generated.
struct Sweep {
  int kind = 0;    // 0 shirt, 1 pants, 2 the T-shirt (no designs)
  int design = 0;  // the design's number within its kind
  bool tablet = false;
};
std::vector<Sweep> SampleDesigns() {
  std::ifstream in(fs::path(TAILOR_BINARY_DIR) / "Resources/Loader.json");
  std::stringstream text;
  text << in.rdbuf();
  std::vector<Sweep> out;
  const std::string s = text.str();
  for (int kind = 0; kind < 2; ++kind) {
    std::smatch m;
    const std::regex count(std::string("\"CountMask") + (kind == 0 ? "Shirt" : "Pants") + "\"\\s*:\\s*([0-9]+)");
    if (std::regex_search(s, m, count))
      for (int n = 0; n < std::stoi(m[1]); ++n)
        for (bool tablet : {false, true}) out.push_back({kind, n, tablet});
  }
  for (bool tablet : {false, true}) out.push_back({2, 0, tablet});
  return out;
}

// A network that is always there, so the no-connection notice stays out of the way.
class Online final : public Reachability {
 public:
  NetworkReachability Current() override { return NetworkReachability::ReachableViaLocalAreaNetwork; }
};

bool NearRgb(Color32 got, Color32 want) {
  auto off = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > 3; };
  return !off(got.r, want.r) && !off(got.g, want.g) && !off(got.b, want.b);
}

constexpr Color32 kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// A face of the template, in its pixels (bottom-left origin).
struct Face {
  const char* name;
  int x, y, w, h;
};
// The faces of one body part that a tap paints: the one the view shows, then the others.
struct PartFaces {
  const char* name;
  Face shown;
  std::vector<Face> others;
};
const PartFaces kTorso{"torso", {"front", 231, 357, 128, 128}, {{"back", 427, 357, 128, 128}, {"side x 361", 361, 357, 64, 128}, {"side x 165", 165, 357, 64, 128}}};
// Block A is the avatar's right limb, the one the front view shows on the screen's left.
const Face kAFront{"A front", 217, 76, 64, 128}, kABack{"A back", 85, 76, 64, 128};
const Face kBFront{"B front", 308, 76, 64, 128}, kBBack{"B back", 440, 76, 64, 128};
const std::vector<Face> kASides{{"A side x 19", 19, 76, 64, 128}, {"A side x 151", 151, 76, 64, 128}};
const std::vector<Face> kBSides{{"B side x 374", 374, 76, 64, 128}, {"B side x 506", 506, 76, 64, 128}};

// What a tap on one area paints, worked out from the screen and the mask.
struct Area {
  std::string path, name;
  bool leftSide = false;  // on the screen's left half of the figure
  bool limb = false;
  float v0 = 0, v1 = 1;   // rows of its part's picture it lies over, 0 the bottom
  Face shown{};           // the face the view shows there
  std::vector<Face> faces;  // every face it paints
  bool blockA = false;    // for a limb: the avatar's right limb
  bool covered = false;
  Color32 colour{};
};

// The app on the sample catalogue and a resources server, with the steps of the sweep; `sweep_`
// names the design a test works on.
class SweepApp : public UiTest {
 protected:
  explicit SweepApp(Sweep s, fs::path server = kServer) : sweep_(s), serverRoot_(std::move(server)) {}
  void SetUp() override {
    UiTest::SetUp();
    const Sweep& p = sweep_;
    dirs_.Enter(catalogtest::ContentDirs::OutputDir("sweep-" + std::to_string(p.kind) + "-" + std::to_string(p.design) +
                                                    (p.tablet ? "-tablet" : "")));
    gallery_ = dirs_.dir / "Pictures";
    fs::create_directories(gallery_);
    apptest::InstallFolderGallery(gallery_);
    savedRender_ = apptest::RenderCamerasEachFrame();
    Random::InitState(11);
  }
  void TearDown() override {
    Engine::SetDriver(FramePhase::Render, savedRender_);
    Presenter::Shutdown();
    WebRequest::CloseConnections();
    server_.Stop();
    Gallery::SetInstance(nullptr);
    Reachability::SetInstance(nullptr);
    apptest::RemoveTestPlatforms();
    dirs_.Leave();
    fs::remove_all(dirs_.dir);
    UiTest::TearDown();
  }

  // The app on the sample catalogue and the sample resources server, at its main window.
  void Boot(const apptest::Layout& l) {
    layout_ = l;
    apptest::InstallTestPlatforms();
    Reachability::SetInstance(std::make_unique<Online>());
    ASSERT_NE(server_.Start(serverRoot_.string()), 0);
    Config::Set("offline", "false");  // the content dirs start offline; this app has its server
    Config::Set("server.resources", server_.BaseUrl());
    std::ifstream number(serverRoot_ / "resources/vestra_ios/News/numberNews.txt");
    if (int n = 0; number >> n) Settings::SetInt("numberNews", n);  // the stories count as seen
    DeviceInfo::SetScreen(l.width, l.height, static_cast<float>(l.dpi));
    Presenter::Init(l.width, l.height);
    RegisterAppScenes();
    Resources::SetRoot((fs::path(TAILOR_BINARY_DIR) / "Resources").string());
    ASSERT_NE(LoadRegisteredScene(l.scene), nullptr);
    loader_ = FindObjectOfType<Content_Loader>(true);
    manager_ = FindObjectOfType<Manager>(true);
    ASSERT_TRUE(loader_ && manager_ && manager_->tMaker && manager_->viewManager);
    maker_ = manager_->tMaker.Get();
    ASSERT_TRUE(RunUntil([this] { return loader_->loaded(); }));
    RunSeconds(1);
    if (Active("Canvas/Overlays/VersionWindow")) Tap("Canvas/Overlays/VersionWindow/Card/button: Not now");
    RunSeconds(1);
  }

  bool Active(const std::string& path) const { return ActiveAt(path); }
  bool EditorShown() const {
    return Active("Canvas/EditorWindow") && !Active("Canvas/MainWindow") && !Active("Canvas/WaitPanel");
  }

  // Opens the design by a tap on its cell, scrolled into reach (an ad-locked one unlocked as a
  // rewarded ad unlocks it), or the T-shirt editor by its tab.
  void Open(const Sweep& s) {
    if (s.kind == 2) {
      Tap("Canvas/MainWindow/TopTabs/Tab T-shirt");
    } else {
      Tap(std::string("Canvas/MainWindow/KindButtons/Kind ") + (s.kind == 0 ? "Shirts" : "Pants"));
      RunSeconds(0.5);
      const std::string list = std::string("Canvas/MainWindow/") + (s.kind == 0 ? "Catalog Shirts" : "Catalog Pants");
      GameObject* grid = FindOrFail(list + "/Viewport/Content");
      // The list keeps cells only near its view: it is scrolled, as a user would, until the
      // design's cell is there and in reach.
      auto find = [&](int& lowest, int& highest) -> GameObject* {
        lowest = 1 << 30, highest = -1;
        for (int i = 0; grid && i < grid->childCount(); ++i) {
          CaseObj* co = grid->GetChild(i)->GetComponent<CaseObj>();
          if (!co || co->CaseType != TypeCase::MASK || !grid->GetChild(i)->activeSelf()) continue;
          if (co->NumberCase == s.design) return grid->GetChild(i);
          lowest = std::min(lowest, co->NumberCase), highest = std::max(highest, co->NumberCase);
        }
        return nullptr;
      };
      const Vector2 middle = WorldCenter(FindOrFail(list + "/Viewport"));
      GameObject* cell = nullptr;
      for (int i = 0; i < 40; ++i) {
        int lowest = 0, highest = 0;
        cell = find(lowest, highest);
        if (cell && IsTappable(cell)) break;
        // A cell below the middle (or a design further down the list) comes up with an upward drag.
        const bool below = cell ? WorldCenter(cell).y < middle.y : s.design > highest;
        Drag(middle, middle + Vector2{0, below ? 260.0f : -260.0f}, 8);
        RunSeconds(0.8);
      }
      ASSERT_NE(cell, nullptr) << "no cell for the design";
      ASSERT_TRUE(IsTappable(cell)) << "the cell cannot be reached";
      if (CaseObj* co = cell->GetComponent<CaseObj>(); co->isAds)
        co->DisableAdsMode();  // as the rewarded ad's reward does: unlocks and opens it
      else
        Tap(cell);
    }
    ASSERT_TRUE(RunUntil([this] { return EditorShown(); }));
    ASSERT_EQ(manager_->session->NumberCategory, s.kind);
    RunSeconds(0.6);  // the window's change and the tool menu's lock
  }

  // The mask the server gives the design (none for the T-shirt).
  TexturePtr Mask(const Sweep& s) const {
    if (s.kind == 2) return nullptr;
    auto d = ImageCodec::DecodeFile((kAssets / (s.kind == 0 ? "Shirt" : "Pants") / ("mask" + std::to_string(s.design)) /
                                     "mask.png")
                                        .string());
    EXPECT_TRUE(d) << d.error;
    return d ? d.texture : nullptr;
  }

  // The kind's tap areas as the current view shows them.
  std::vector<Area> Areas(int kind, bool back, const TexturePtr& mask) {
    std::vector<std::pair<std::string, std::string>> names = {{"Torso", "body top"}, {"Torso", "body bottom"}};
    if (kind == 0) {
      names.push_back({"Arm L/Hand Taps", "hand left 2"});
      names.push_back({"Arm R/Hand Taps", "hand right 2"});
    } else if (kind == 1) {
      for (const char* side : {"left", "right"})
        for (const char* k : {"1", "2", "3"})
          names.push_back({std::string(side[0] == 'l' ? "Leg L" : "Leg R") + "/Leg Taps", std::string("leg ") + side + " " + k});
    }
    std::vector<Area> out;
    for (const auto& [where, name] : names) {
      Area a;
      a.name = name;
      a.path = kFigure + where + "/" + name;
      GameObject* go = FindOrFail(a.path);
      if (!go) continue;
      GameObject* slot = FindOrFail(kFigure + where.substr(0, where.find('/')));
      Vector3 ac[4], sc[4];
      go->rectTransform()->GetWorldCorners(ac);
      slot->rectTransform()->GetWorldCorners(sc);
      const float h = sc[1].y - sc[0].y;
      a.v0 = (std::max(ac[0].y, sc[0].y) - sc[0].y) / h;
      a.v1 = (std::min(ac[1].y, sc[1].y) - sc[0].y) / h;
      a.limb = where != "Torso";
      if (a.limb) {
        // Each leg segment is a third of the leg, an arm's area the whole arm.
        EXPECT_GT(a.v1 - a.v0, 0.3f) << name << " lies off its limb";
      } else if (a.v1 - a.v0 < 0.01f) {
        continue;  // a torso half the design gives no height
      }
      a.leftSide = name.find("left") != std::string::npos;
      if (!a.limb) {
        a.shown = back ? kTorso.others[0] : kTorso.shown;
        a.faces = {kTorso.shown, kTorso.others[0], kTorso.others[1], kTorso.others[2]};
      } else {
        // The back view shows the limbs from behind: its left one is the avatar's left limb.
        a.blockA = a.leftSide != back;
        a.shown = a.blockA ? (back ? kABack : kAFront) : (back ? kBBack : kBFront);
        a.faces = a.blockA ? std::vector<Face>{kAFront, kABack, kASides[0], kASides[1]}
                           : std::vector<Face>{kBFront, kBBack, kBSides[0], kBSides[1]};
      }
      a.covered = !mask || AnyCovered(*mask, a.shown, a.v0, a.v1);
      out.push_back(a);
    }
    return out;
  }
  static std::pair<int, int> Rows(const Face& f, float v0, float v1) {
    return {f.y + static_cast<int>(std::floor(v0 * static_cast<float>(f.h) + 1e-3f)),
            f.y + static_cast<int>(std::ceil(v1 * static_cast<float>(f.h) - 1e-3f))};
  }
  static bool AnyCovered(const Texture& mask, const Face& f, float v0, float v1) {
    const auto [r0, r1] = Rows(f, v0, v1);
    for (int y = r0; y < r1; ++y)
      for (int x = f.x; x < f.x + f.w; ++x)
        if (mask.GetPixel32(x, y) != kGreen) return true;
    return false;
  }

  void ChooseColour(int swatch, Area& a) {
    GameObject* cell = FindOrFail(kEditor + "ContentPanels/Tool Colours/Colour Row/Colour " + std::to_string(swatch));
    ASSERT_TRUE(IsTappable(cell)) << "swatch " << swatch;
    Tap(cell);
    a.colour = cell->GetChild(1)->GetComponent<Image>()->color.ToColor32();
  }

  // Each area its own swatch, tapped; the bare ones must refuse, the others paint.
  void PaintPass(std::vector<Area>& areas, const std::vector<int>& swatches) {
    Tap(kEditor + "ToolMenu/tool: Colours");
    RunSeconds(0.3);
    for (size_t i = 0; i < areas.size(); ++i) {
      Area& a = areas[i];
      SCOPED_TRACE(a.name);
      ASSERT_NO_FATAL_FAILURE(ChooseColour(swatches[i % swatches.size()], a));
      GameObject* go = FindOrFail(a.path);
      ASSERT_TRUE(IsTappable(go)) << "a tap on it lands elsewhere";
      const size_t refusals = Log::Count("Not part of this design: " + a.name);
      Tap(go);
      if (a.covered) {
        EXPECT_EQ(Log::Count("Not part of this design: " + a.name), refusals) << "refused a part the design covers";
      } else {
        EXPECT_EQ(Log::Count("Not part of this design: " + a.name), refusals + 1) << "painted what the design leaves bare";
        Toast* toast = manager_->toast.Get();
        ASSERT_TRUE(toast);
        EXPECT_EQ(toast->Message(), "Not part of this design");
      }
    }
    RunSeconds(0.5);
  }

  // Saves through the button and returns the file the gallery gained, after the result window
  // and the ad that follows it have been closed.
  fs::path Save() {
    std::set<fs::path> before;
    for (const auto& e : fs::recursive_directory_iterator(gallery_)) before.insert(e.path());
    Tap(kBar + "button: Save");
    EXPECT_TRUE(RunUntil([this] { return !maker_->IsSaving(); }));
    for (int quiet = 0, round = 0; quiet < 60 && round < 600; ++round) {
      if (Active("AdOverlay")) {
        Tap("AdOverlay/button: Close Ad");
        quiet = 0;
      } else if (Active(kEditor + "SavedWindow/Success") && IsTappable(FindOrFail(kEditor + "SavedWindow/Success/button: Done"))) {
        Tap(kEditor + "SavedWindow/Success/button: Done");
        quiet = 0;
      } else {
        ++quiet;
      }
      RunFrames(1);
    }
    EXPECT_FALSE(Active(kEditor + "SavedWindow")) << "the result window stays";
    fs::path added;
    for (const auto& e : fs::recursive_directory_iterator(gallery_))
      if (!before.count(e.path()) && e.is_regular_file()) added = e.path();
    return added;
  }

  // Every pixel of every face the area paints, in its rows (two pixels in from where one paint
  // meets another), is the colour where the mask keeps it, fades it where the mask half-keeps it
  // and is clear where the mask leaves it.
  void CheckFile(const Decoded& png, const Area& a, const TexturePtr& mask) {
    SCOPED_TRACE(a.name);
    for (const Face& f : a.faces) {
      auto [r0, r1] = Rows(f, a.v0, a.v1);
      r0 += 2;
      r1 -= 2;
      int bad = 0;
      for (int y = r0; y < r1; ++y)
        for (int x = f.x + 2; x < f.x + f.w - 2; ++x) {
          const Color32 m = mask ? mask->GetPixel32(x, y) : kWhite;
          const Color32 got = png.At(x, y);
          bool ok = true;
          if (m == kGreen)
            ok = got.a == 0;
          else if (m == kBlue)
            ok = NearRgb(got, a.colour) && std::abs(int(got.a) - 102) <= 1;
          else
            ok = NearRgb(got, a.colour) && got.a == 255;
          if (!ok && ++bad <= 3)
            ADD_FAILURE() << f.name << " (" << x << ", " << y << "): " << Str(got) << ", mask " << Str(m) << ", painted "
                          << Str(a.colour);
        }
      EXPECT_EQ(bad, 0) << f.name;
    }
  }

  // The point of the avatar's part at face pixel (x, y) of `f`, in the part's own space: a box
  // from lo to hi whose front face (largest z) shows the front face of the template left to
  // right, and whose back face (smallest z) shows the back face from the other side.
  static Vector3 MeshPoint(GameObject* part, const Face& f, int x, int y, bool backFace) {
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const auto& p : part->GetComponent<MeshRenderer>()->mesh->positions) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const float u = (static_cast<float>(x - f.x) + 0.5f) / static_cast<float>(f.w);
    const float v = (static_cast<float>(y - f.y) + 0.5f) / static_cast<float>(f.h);
    const float px = backFace ? hi.x - u * (hi.x - lo.x) : lo.x + u * (hi.x - lo.x);
    return {px, lo.y + v * (hi.y - lo.y), backFace ? lo.z : hi.z};
  }

  // In the 3D view, turned to show the avatar's back when `back`: each covered area's colour at
  // the middle of what the design keeps of it, on the side of the screen the editor showed it.
  void Check3D(const std::vector<Area>& areas, const TexturePtr& mask, bool back) {
    Tap(kBar + "button: 3D");
    ASSERT_TRUE(RunUntil([this] { return Active("3DViewCanvas"); }));
    Camera3D* cam = manager_->_camera3D.Get();
    ASSERT_TRUE(cam);
    const Vector2 centre{static_cast<float>(layout_.width) / 2, static_cast<float>(layout_.height) / 2};
    if (back) Drag(centre, centre + Vector2{300, 0});  // half a turn
    RunSeconds(0.3);
    GameObject* rig = manager_->viewManager->models[0]->GetChild(0);
    const bool legs = sweep_.kind == 1;
    for (const Area& a : areas) {
      if (!a.covered) continue;
      SCOPED_TRACE(a.name);
      // A pixel the mask keeps whole, in the middle of the kept rows of the shown face.
      const auto [r0, r1] = Rows(a.shown, a.v0, a.v1);
      std::vector<std::pair<int, int>> kept;
      for (int y = r0 + 2; y < r1 - 2; ++y)
        for (int x = a.shown.x + 4; x < a.shown.x + a.shown.w - 4; ++x)
          if (!mask || mask->GetPixel32(x, y) == kWhite) kept.emplace_back(x, y);
      if (kept.empty()) continue;
      const auto [x, y] = kept[kept.size() / 2];
      GameObject* part = !a.limb ? rig->Find("Torso")
                                 : rig->Find(std::string(a.blockA ? "Right " : "Left ") + (legs ? "Leg" : "Arm"));
      ASSERT_TRUE(part);
      const UnlitProbe probe = UnlitAt(cam, part, MeshPoint(part, a.shown, x, y, back));
      EXPECT_TRUE(NearRgb(probe.colour, a.colour)) << "3D at face pixel (" << x << ", " << y << "): " << Str(probe.colour)
                                                   << " want " << Str(a.colour);
      if (a.limb) {
        EXPECT_EQ(probe.at.x < 0.5f, a.leftSide) << "the 3D view shows it on the other side of the screen";
      }
    }
    Shot(back ? "3d-back" : "3d-front");
    Tap(kView + "TopBar/button: Back");
    ASSERT_TRUE(RunUntil([this] { return EditorShown(); }));
    RunSeconds(0.3);
  }

  void Shot(const std::string& what) {
    const fs::path dir = fs::path(TAILOR_TEST_OUTPUT_DIR) / "paint-sweep";
    fs::create_directories(dir);
    Presenter::RenderFrame();
    const Sweep& p = sweep_;
    std::string err;
    EXPECT_TRUE(Presenter::WriteScreenshot(
        (dir / (std::string(layout_.scene) + "-" + std::to_string(p.kind) + "-" + std::to_string(p.design) + "-" + what + ".png"))
            .string(),
        &err))
        << err;
  }

  const Sweep sweep_;
  fs::path serverRoot_;
  catalogtest::ContentDirs dirs_;
  fs::path gallery_;
  ContentServer server_;
  Engine::PhaseDriver savedRender_ = nullptr;
  apptest::Layout layout_{};
  Content_Loader* loader_ = nullptr;
  Manager* manager_ = nullptr;
  TextureMaker* maker_ = nullptr;
};

class PaintSweep : public SweepApp, public ::testing::WithParamInterface<Sweep> {
 protected:
  PaintSweep() : SweepApp(GetParam()) {}
};

TEST_P(PaintSweep, EveryPartTheDesignCoversPaintsTheSavedFacesAndThe3DView) {
  const Sweep s = GetParam();
  ASSERT_NO_FATAL_FAILURE(Boot(s.tablet ? apptest::kTablet : apptest::kPhone));
  ASSERT_NO_FATAL_FAILURE(Open(s));
  const TexturePtr mask = Mask(s);
  if (s.kind < 2) {
    ASSERT_TRUE(mask);
  }
  const std::vector<std::vector<int>> swatches = {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 2, 3, 5, 6, 7}};
  for (int pass = 0; pass < (s.kind == 2 ? 1 : 2); ++pass) {
    const bool back = pass == 1;
    SCOPED_TRACE(back ? "back view" : "front view");
    if (back) {
      Tap(kBar + "button: Turn");
      RunSeconds(1);
      ASSERT_EQ(maker_->_DrawMode(), DrawMode::BACK);
    }
    std::vector<Area> areas = Areas(s.kind, back, mask);
    ASSERT_FALSE(areas.empty());
    EXPECT_TRUE(std::any_of(areas.begin(), areas.end(), [](const Area& a) { return a.covered; }))
        << "the design covers none of its parts";
    ASSERT_NO_FATAL_FAILURE(PaintPass(areas, swatches[static_cast<size_t>(pass)]));
    Shot(back ? "editor-back" : "editor-front");

    const fs::path file = Save();
    ASSERT_FALSE(file.empty()) << "nothing saved";
    const Decoded png = ReadPng(file);
    ASSERT_EQ(png.width, s.kind == 2 ? 128 : 585);
    if (s.kind == 2) {
      // The T-shirt's file is its front picture alone.
      for (const Area& a : areas) {
        const Face whole{"front picture", 0, 0, 128, 128};
        Area front = a;
        front.faces = {whole};
        CheckFile(png, front, nullptr);
      }
    } else {
      for (const Area& a : areas)
        if (a.covered) CheckFile(png, a, mask);
    }
    if (s.kind < 2 || !back) {
      ASSERT_NO_FATAL_FAILURE(Check3D(areas, mask, back));
    }
  }
}

// A design whose mask does not come (404) and whose front overlay is no picture: the session
// opens without them, the editor shows the torso's paint (no blank sheet where the overlay would
// be), and the saved file has every painted part, the limbs too, as the editor showed them.
class DamagedDesign : public SweepApp {
 protected:
  DamagedDesign() : SweepApp({0, 1, false}) {}
  void SetUp() override {
    SweepApp::SetUp();
    serverRoot_ = dirs_.dir / "server";
    const fs::path from = kAssets / "Shirt/mask1", to = serverRoot_ / "resources/vestra_android/Assets/Shirt/mask1";
    fs::create_directories(to);
    for (const char* f : {"back.png", "second.png"}) fs::copy_file(from / f, to / f);
    std::ofstream(to / "first.png") << "these bytes are no picture";
  }
};

TEST_F(DamagedDesign, AMissingMaskAndAnUndecodableOverlayLoseNothingTheEditorShows) {
  ASSERT_NO_FATAL_FAILURE(Boot(apptest::kPhone));
  ASSERT_NO_FATAL_FAILURE(Open(sweep_));
  EXPECT_FALSE(manager_->session->maskLoadedImage);
  EXPECT_FALSE(manager_->session->firstLoadedImage);
  std::vector<Area> areas = Areas(0, false, nullptr);
  ASSERT_EQ(areas.size(), 3u) << "the torso (whole, with no markers to split it) and both arms";
  ASSERT_NO_FATAL_FAILURE(PaintPass(areas, {2, 5, 7, 9}));
  for (const Area& a : areas) {
    if (a.limb) continue;  // the arms keep their overlay, drawn over the paint
    const Vector2 p = WorldCenter(FindOrFail(a.path));
    RunFrames(1);
    Presenter::RenderFrame();
    const Color32 shown = Presenter::ScreenTarget().GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_TRUE(NearRgb(shown, a.colour)) << a.name << " on screen: " << Str(shown) << " painted " << Str(a.colour);
  }
  Shot("editor-front");
  const fs::path file = Save();
  ASSERT_FALSE(file.empty()) << "nothing saved";
  const Decoded png = ReadPng(file);
  ASSERT_EQ(png.width, 585);
  for (const Area& a : areas) CheckFile(png, a, nullptr);
}

// A sticker dragged onto an arm joins the arm where the design has a sleeve (design 1), and the
// torso where it has none (design 2, whose file would drop it on the bare arm).
struct BareCase {
  int design;
  int part;  // the part it joins: 0 the torso, 1 the screen's left arm
};
class StickerOnBarePart : public SweepApp, public ::testing::WithParamInterface<BareCase> {
 protected:
  StickerOnBarePart() : SweepApp({0, GetParam().design, false}) {}
};

TEST_P(StickerOnBarePart, JoinsTheNearestPartTheDesignCovers) {
  ASSERT_NO_FATAL_FAILURE(Boot(apptest::kPhone));
  ASSERT_NO_FATAL_FAILURE(Open(sweep_));
  Tap(kEditor + "ToolMenu/tool: Stickers");
  RunSeconds(0.3);
  GameObject* cell = nullptr;
  std::vector<GameObject*> stack{FindOrFail(kEditor + "ContentPanels/Tool Stickers/Sticker Views/Stickers Scroll")};
  while (!stack.empty() && !cell) {
    GameObject* g = stack.back();
    stack.pop_back();
    const CaseObj* co = g->GetComponent<CaseObj>();
    if (co && co->CaseType == TypeCase::STICKER && !co->isAds && IsTappable(g)) cell = g;
    for (int i = 0; i < g->childCount(); ++i) stack.push_back(g->GetChild(i));
  }
  ASSERT_NE(cell, nullptr);
  Tap(cell);
  ASSERT_EQ(maker_->AllStickersObject.size(), 1u);
  GameObject* sticker = maker_->AllStickersObject[0].Get();
  GameObject* arm = FindOrFail(kFigure + "Arm L");
  Drag(WorldCenter(sticker), WorldCenter(arm));
  Tap(sticker->Find("Frame/Handle Confirm"));
  RunSeconds(0.3);
  auto* sm = sticker->GetComponent<StickerObj_Manager>();
  EXPECT_EQ(sm->selectedPartNumber, GetParam().part);
  GameObject* slot = GetParam().part == 0 ? FindOrFail(kFigure + "Torso") : arm;
  Vector3 c[4];
  slot->rectTransform()->GetWorldCorners(c);
  const Vector2 at = WorldCenter(sticker);
  EXPECT_TRUE(at.x >= c[0].x && at.x <= c[2].x && at.y >= c[0].y && at.y <= c[2].y) << "in view on the part it joined";
}

INSTANTIATE_TEST_SUITE_P(Designs, StickerOnBarePart, ::testing::Values(BareCase{1, 1}, BareCase{2, 0}),
                         [](const auto& info) { return "Design" + std::to_string(info.param.design); });

std::string SweepName(const ::testing::TestParamInfo<Sweep>& info) {
  const std::string layout = info.param.tablet ? "Tablet" : "Phone";
  if (info.param.kind == 2) return layout + "TShirt";
  return layout + (info.param.kind == 0 ? "Shirt" : "Pants") + std::to_string(info.param.design);
}
INSTANTIATE_TEST_SUITE_P(Sample, PaintSweep, ::testing::ValuesIn(SampleDesigns()), SweepName);

}  // namespace
}  // namespace tailor
