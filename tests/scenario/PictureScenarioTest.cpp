// The user's own pictures in the real editor, by taps: the texture tool's load cell and the
// sticker panel's "My picture" open the gallery picker; the picture tapped there becomes the
// paint (the next part tap paints it, the uploaded cell appears once) or a sticker. Also the
// pictures that cannot be opened, a denied and an undecided gallery, and a cancelled pick.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Scenes/Scenes.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Editor/Cut_Manager.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/Manager.h"
#include "engine/core/Log.h"
#include "engine/desktop/DesktopGallery.h"
#include "engine/desktop/DesktopPicker.h"
#include "engine/desktop/PictureFiles.h"
#include "engine/graphics/Sprite.h"
#include "engine/host/Presenter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RecyclingGrid.h"
#include "engine/ui/Toast.h"
#include "support/AppLayouts.h"
#include "support/CatalogFixture.h"
#include "support/EditorFixture.h"
#include "support/NetworkWait.h"
#include "support/PictureFixtures.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;
using namespace uitest;
using namespace picturetest;

// Paths into the scene tree. The prefixes that end in a slash take a child's path directly, the
// two buttons are complete, and kPicker has no slash at its end, so whoever extends it adds one.
const std::string kEditor = "Canvas/EditorWindow/";
const std::string kFigure = kEditor + "AvatarArea/Figure/";
const std::string kLoadCell = kEditor + "ContentPanels/Tool Textures/Texture Scroll/Textures/button: Load texture";
const std::string kMyPicture = kEditor + "ContentPanels/Tool Stickers/Sticker Tabs/button: My picture";
const std::string kPicker = DesktopPicker::kObjectName;
constexpr Color32 kRed{220, 30, 40, 255}, kTeal{20, 160, 150, 255};

// Looks for the fragment anywhere in the lines the log holds now. The tests clear the log before
// the step they check, otherwise a line from an earlier tap or loop round could satisfy the
// search.
bool LogHas(const std::string& fragment) {
  for (const auto& l : Log::Lines())
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}
// Each channel, alpha included, may be off by 3, because a JPEG does not give back the exact
// colour it was written with. A red of 20 in kTeal passes as 17 to 23.
bool Close(Color32 a, Color32 b) {
  auto near = [](int x, int y) { return std::abs(x - y) <= 3; };
  return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
}

// Opens the real editor over a gallery folder holding one PNG and, in a subfolder, one JPEG. A
// test taps a control, the picker answers over the following frames, and the result is read from
// the texture maker, the loader, the toast and the log.
class Pictures : public editortest::EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    EnterDirs("pictures");
    gallery_ = dirs_.dir / "Pictures";
    Write(gallery_ / "red.png", Png(8, 6, kRed));
    Age(gallery_ / "red.png", 20);
    Write(gallery_ / "My Skins from Roblox/teal.jpg", Jpeg(24, 16, kTeal));
    Age(gallery_ / "My Skins from Roblox/teal.jpg", 10);
    // The gallery's callback and the fixture share this one path object. Assigning to *folder_
    // therefore changes the answer of the callback's next call, without a new gallery being
    // installed.
    folder_ = std::make_shared<fs::path>(gallery_);
    // A local copy lets the lambda own a share of the path; naming the member in it would capture
    // the fixture's pointer instead.
    auto folder = folder_;
    Gallery::SetInstance(std::make_unique<DesktopGallery>(
        [folder] { return DesktopGallery::Folder{folder->string(), false}; },
        [](const std::string&) { return true; }));
    // The gallery is installed before the editor opens, so the editor never runs in these tests
    // without it. If opening fails fatally, the failure counts as one of SetUp and the test body
    // is not run.
    ASSERT_NO_FATAL_FAILURE(OpenEditor({.layout = apptest::kPhone, .online = false, .waitByClock = true}));
  }
  // The scenes go first, so that their objects are gone when the gallery they reach through
  // Gallery::Instance() is dropped.
  void ReleaseBeforeLeaving() override {
    SceneManager::UnloadAll();
    Gallery::SetInstance(nullptr);
  }

  // The wait gives the change of tool time to finish before the caller taps something in the panel
  // it opens.
  void OpenTool(const char* tool) {
    Tap(kEditor + "ToolMenu/tool: " + tool);
    RunSeconds(0.6);
  }
  bool Shown(const std::string& path) const { return ActiveAt(path); }
  // Taps `control`, waits for the picker's list and taps the picture called `name`; returns once
  // the pick has been answered.
  void PickWith(const std::string& control, const std::string& name, const char* shot = nullptr) {
    Tap(control);
    // The 2 stands for the PNG and the JPEG SetUp writes. A test that puts more pictures in the
    // folder cannot rely on this count and has to wait for a picture's cell instead. Until the
    // picker exists the count is -1, so the wait simply goes on.
    ASSERT_TRUE(RunUntil([this] { return Thumbnails() == 2; })) << "the picker's list and its thumbnails";
    if (shot) Shot(shot);
    EXPECT_TRUE(tm_->waitPanel->activeSelf()) << "the progress overlay while the picker is busy";
    Tap(kPicker + "/Pictures/Grid/picture: " + name);
    // The pick is not answered within the tap, so frames run until the gallery is no longer busy;
    // the two frames after that let the editor show the result.
    ASSERT_TRUE(RunUntil([] { return !Gallery::Instance().IsMediaPickerBusy(); }));
    RunFrames(2);
  }
  // Returns -1 when there is no active scene or no picker in it, which keeps a missing picker
  // apart from an open one that has no thumbnails yet, 0.
  int Thumbnails() {
    Scene* s = SceneManager::GetActiveScene();
    GameObject* root = s ? s->Find(kPicker) : nullptr;
    DesktopPicker* w = root ? root->GetComponent<DesktopPicker>() : nullptr;
    return w ? w->ThumbnailsShown() : -1;
  }
  // The paint layer's picture of the front view's upper torso.
  TexturePtr TorsoPaint() {
    // The layer is the first child of the body part. When it has a child of its own the picture
    // sits on that child, otherwise on the layer itself.
    GameObject* layer = tm_->charOptionsFront.PartsBody[0]->GetChild(0);
    GameObject* shown = layer->childCount() > 0 ? layer->GetChild(0) : layer;
    return shown->GetComponent<RawImage>()->texture;
  }
  // Collects all matches instead of stopping at the first, so a test can prove that a second pick
  // leaves one cell and not two. Hidden cells count too.
  std::vector<GameObject*> UploadedCells() {
    std::vector<GameObject*> out;
    GameObject* grid = FindOrFail(kEditor + "ContentPanels/Tool Textures/Texture Scroll/Textures");
    for (int i = 0; grid && i < grid->childCount(); ++i)
      if (grid->GetChild(i)->name == "case: uploaded texture") out.push_back(grid->GetChild(i));
    return out;
  }
  // Without a toast the text is empty, so a search for an expected message in it fails instead of
  // reading through a null pointer.
  std::string Toast() const { return manager_->toast ? manager_->toast->Message() : ""; }
  void Shot(const std::string& name) { WriteShot("pictures", name, apptest::kPhone.width, apptest::kPhone.height); }

  fs::path gallery_;
  std::shared_ptr<fs::path> folder_;  // where the gallery looks, changed by a test
};

TEST_F(Pictures, APickedPngAndThenAJpegBecomeThePaintAndTheUploadedCellAppearsOnce) {
  OpenTool("Textures");
  ASSERT_TRUE(IsTappable(FindOrFail(kLoadCell)));
  // The widths differ, 8 and 24, so the width alone tells which file was loaded. The second round
  // starts with the first picture already uploaded and so covers replacing it.
  const struct {
    const char* name;
    Color32 colour;
    int width;
  } kPicks[] = {{"red.png", kRed, 8}, {"teal.jpg", kTeal, 24}};
  for (const auto& p : kPicks) {
    SCOPED_TRACE(p.name);
    Log::Clear();
    ASSERT_NO_FATAL_FAILURE(PickWith(kLoadCell, p.name, p.colour == kRed ? "picker" : nullptr));
    EXPECT_FALSE(Shown(kPicker));
    EXPECT_FALSE(tm_->waitPanel->activeSelf()) << "the overlay goes with the pick";
    ASSERT_TRUE(tm_->textureSelected);
    EXPECT_EQ(tm_->textureSelected->Width(), p.width);
    EXPECT_TRUE(Close(tm_->textureSelected->GetPixel32(2, 2), p.colour));
    // Loader and maker must hold the same texture object; an equal copy would not pass.
    EXPECT_EQ(loader_->UploadedTexture, tm_->textureSelected);
    for (const char* line : {"...............::: Granted :::...............", "...:::Texture info: RGBA32 :::...",
                             "...............::: end :::..............."})
      EXPECT_TRUE(LogHas(line)) << line;

    const std::vector<GameObject*> cells = UploadedCells();
    // Still 1 after the JPEG: its cell takes the place of the PNG's and is not added beside it.
    ASSERT_EQ(cells.size(), 1u);
    // This is the index among the grid's children, which differs from the cell's place in the
    // list, checked below as 1.
    EXPECT_EQ(cells[0]->GetSiblingIndex(), 3);
    EXPECT_EQ(cells[0]->GetChild(0)->GetComponent<Image>()->sprite->texture, tm_->textureSelected);
    EXPECT_TRUE(cells[0]->GetComponent<CaseObj>()->isSelected);
    // In the texture list it comes right after the load button, before the group's textures,
    // none of which stays marked, shown or not.
    const RecyclingGrid* list = loader_->TextureGrid();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->PlaceOfCell(FindOrFail(kLoadCell)), 0);
    EXPECT_EQ(list->PlaceOfCell(cells[0]), 1);
    // The load button has place 0 and the uploaded cell 1, which moves the group's first texture,
    // item 0, to place 2.
    EXPECT_EQ(list->PlaceOf(0), 2);
    EXPECT_EQ(loader_->MarkedTexture(loader_->SelectedNumberGroupTextures), -1);
    // CellOf gives null for an item that has no cell at the moment. The loop can check just the
    // cells that exist; the MarkedTexture check above covers the rest.
    for (int i = 0; i < list->count(); ++i)
      if (GameObject* cell = list->CellOf(i)) {
        EXPECT_FALSE(cell->GetComponent<CaseObj>()->isSelected) << i;
      }

    // Picking only selects the paint. The torso's layer takes the picture when the part is tapped.
    Tap(kFigure + "Torso/body top");
    RunFrames(1);
    EXPECT_EQ(TorsoPaint(), tm_->textureSelected) << "the next part tap paints the picture";
  }
}

TEST_F(Pictures, APickedPictureBecomesANewStickerThatTheCropHookReceives) {
  OpenTool("Stickers");
  ASSERT_TRUE(IsTappable(FindOrFail(kMyPicture)));
  GameObject* hooked = nullptr;
  TexturePtr hookedPicture;
  // Set before the pick, because the hook is called while the pick is being answered. The two
  // locals keep what it was given for comparison with the sticker added to the list.
  tm_->onPictureSticker = [&](GameObject* s, const TexturePtr& t) {
    hooked = s;
    hookedPicture = t;
  };
  const size_t before = tm_->AllStickersObject.size();
  // Kept to show that a picture picked as a sticker does not also become the paint.
  const TexturePtr paint = tm_->textureSelected;
  ASSERT_NO_FATAL_FAILURE(PickWith(kMyPicture, "teal.jpg"));
  ASSERT_EQ(tm_->AllStickersObject.size(), before + 1);
  GameObject* sticker = tm_->AllStickersObject.back().Get();
  ASSERT_TRUE(sticker);
  EXPECT_EQ(hooked, sticker);
  ASSERT_TRUE(hookedPicture);
  EXPECT_EQ(hookedPicture->Width(), 24);
  EXPECT_TRUE(Close(hookedPicture->GetPixel32(5, 5), kTeal));
  EXPECT_EQ(sticker->GetChild(0)->GetComponent<Image>()->sprite->texture, hookedPicture);
  // Where a catalogue sticker starts: the template's place on the torso.
  const Vector2 at = WorldCenter(sticker), start = WorldCenter(tm_->stickerObjectExample.Get());
  EXPECT_NEAR(at.x, start.x, 1);
  EXPECT_NEAR(at.y, start.y, 1);
  EXPECT_EQ(tm_->textureSelected, paint) << "the paint stays";
  EXPECT_TRUE(UploadedCells().empty());
}

TEST_F(Pictures, APickedStickerOpensTheCropWindowOverIt) {
  OpenTool("Stickers");
  ASSERT_NO_FATAL_FAILURE(PickWith(kMyPicture, "red.png"));
  // The true argument includes inactive objects, so the manager is found whether or not its window
  // is showing.
  Cut_Manager* cut = FindObjectOfType<Cut_Manager>(true);
  ASSERT_TRUE(cut);
  EXPECT_TRUE(cut->IsOpen());
  // Waits instead of checking at once, since the window's object may become active some frames
  // after IsOpen reports true.
  EXPECT_TRUE(RunUntil([cut] { return cut->gameObject()->activeInHierarchy(); }));
}

// Each case fails for a different reason and must name it in the toast, while the paint, the
// uploaded texture, its cell and the number of stickers stay as they were before the first case.
TEST_F(Pictures, APictureThatCannotBeOpenedSaysWhyAndChangesNothing) {
  Write(gallery_ / "cut.png", Truncated(Png(64, 64, kRed)));
  // One byte over the limit, the smallest size that has to be refused.
  WriteHuge(gallery_ / "huge.png", PictureFiles::kMaxFileBytes + 1);
  Write(gallery_ / "gone.png", Png(4, 4, kRed));
  // Lies beside the gallery folder, not in it, so the picker does not list it and it can only
  // arrive as a dropped file.
  Write(dirs_.dir / "notes.png", std::string("just some text"));
  const struct {
    const char* what;
    const char* cell;     // tapped in the picker; none: a file dropped on the window
    fs::path file;
    const char* message;  // part of what the user reads
  } kCases[] = {
      {"truncated", "cut.png", gallery_ / "cut.png", "damaged"},
      {"huge", "huge.png", gallery_ / "huge.png", "too large"},
      {"unreadable", "gone.png", gallery_ / "gone.png", "cannot be read"},
      {"not an image", nullptr, dirs_.dir / "notes.png", "not a PNG or JPEG"},
  };
  OpenTool("Textures");
  const TexturePtr paint = tm_->textureSelected;
  const size_t stickers = tm_->AllStickersObject.size();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Log::Clear();
    Tap(kLoadCell);
    // red.png is there in every case, so its cell shows that the list is ready. PickWith does not
    // fit here, as the folder now holds more than two pictures.
    ASSERT_TRUE(RunUntil([this] { return Shown(kPicker + "/Pictures/Grid/picture: red.png"); }));
    if (c.cell) {
      // The file has to go between the listing and the tap; removed earlier, it would have no cell
      // to tap.
      if (std::string(c.what) == "unreadable") fs::remove(c.file);  // gone after it was listed
      Tap(kPicker + "/Pictures/Grid/picture: " + c.cell);
    } else {
      EXPECT_FALSE(Shown(kPicker + "/Pictures/Grid/picture: notes.png"));
      ASSERT_TRUE(Gallery::Instance().DropFile(c.file.string()));
    }
    ASSERT_TRUE(RunUntil([] { return !Gallery::Instance().IsMediaPickerBusy(); }));
    RunFrames(1);
    EXPECT_TRUE(LogHas("...:::Couldn't load texture from " + c.file.string() + " :::..."));
    // This line ends a successful load, so its absence shows that the load stopped at the error.
    EXPECT_FALSE(LogHas("::: end :::"));
    EXPECT_NE(Toast().find(c.message), std::string::npos) << Toast();
    EXPECT_EQ(tm_->textureSelected, paint);
    EXPECT_FALSE(loader_->UploadedTexture);
    EXPECT_TRUE(UploadedCells().empty());
    EXPECT_EQ(tm_->AllStickersObject.size(), stickers);
  }
}

// One path object leads through the three permission states: a regular file in the folder's place
// gives Denied, a path where nothing exists gives ShouldAsk, and once Allow has created that
// folder the same tap gives Granted.
TEST_F(Pictures, ADeniedGalleryShowsTheNoticeAndAnUndecidedOneAsksFirst) {
  OpenTool("Textures");
  // Denied: the gallery's place holds a file.
  Write(dirs_.dir / "taken", std::string("x"));
  *folder_ = dirs_.dir / "taken";
  Log::Clear();
  Tap(kLoadCell);
  RunSeconds(0.5);
  EXPECT_TRUE(LogHas("...............::: Denied :::..............."));
  EXPECT_TRUE(LogHas("is not a folder")) << "the reason";
  EXPECT_TRUE(Shown(kEditor + "PermissionNotice"));
  EXPECT_FALSE(Shown(kPicker));
  Shot("permission-notice");
  Tap(kEditor + "PermissionNotice/Card/button: Open settings");
  EXPECT_TRUE(LogHas("Settings opened"));
  // With no folder to show, the tap still answers.
  EXPECT_NE(Toast().find("no settings to open"), std::string::npos) << Toast();
  Tap(kEditor + "PermissionNotice/Card/button: Close");
  RunSeconds(0.5);
  EXPECT_FALSE(Shown(kEditor + "PermissionNotice"));

  // Undecided: the question, and nothing else, until the user answers and taps again.
  *folder_ = dirs_.dir / "New Pictures";
  Log::Clear();
  Tap(kLoadCell);
  RunFrames(2);
  EXPECT_TRUE(LogHas("...............::: ShouldAsk :::..............."));
  EXPECT_TRUE(Shown(DesktopPicker::kRequestName));
  EXPECT_FALSE(Shown(kPicker));
  Shot("permission-request");
  // The question does not leave a pick pending: after Allow the user has to tap the load cell
  // again.
  EXPECT_FALSE(Gallery::Instance().IsMediaPickerBusy());
  Tap(std::string(DesktopPicker::kRequestName) + "/Card/button: Allow");
  RunFrames(2);
  EXPECT_FALSE(Shown(DesktopPicker::kRequestName));
  EXPECT_TRUE(fs::is_directory(*folder_));
  // Cleared so that the Granted line can only come from this second tap.
  Log::Clear();
  Tap(kLoadCell);
  RunFrames(1);
  EXPECT_TRUE(LogHas("...............::: Granted :::..............."));
  EXPECT_TRUE(Shown(kPicker));
  // The new folder has no pictures, so the test waits for the picker's Empty object in place of
  // thumbnails.
  ASSERT_TRUE(RunUntil([] {
    Scene* s = SceneManager::GetActiveScene();
    GameObject* e = s ? s->Find(std::string(DesktopPicker::kObjectName) + "/Empty") : nullptr;
    return e && e->activeSelf();
  })) << "an empty folder says so";
}

TEST_F(Pictures, ACancelledPickChangesNothingAndTakesTheOverlayAway) {
  OpenTool("Textures");
  const TexturePtr paint = tm_->textureSelected;
  // Both ways must end alike. The lambdas capture nothing, which is what lets them convert to the
  // plain function pointer in the table.
  const struct {
    const char* how;
    void (*cancel)();
  } kWays[] = {
      {"Cancel", [] { Tap(kPicker + "/TopBar/button: Cancel"); }},
      // The device's back key closes the picker, not the editor under it.
      {"back key", [] {
         // The key is only queued here; the frame that follows delivers it.
         Input::PushKey(Input::KeyEscape);
         RunFrames(1);
       }},
  };
  for (const auto& w : kWays) {
    SCOPED_TRACE(w.how);
    Log::Clear();
    Tap(kLoadCell);
    ASSERT_TRUE(RunUntil([this] { return Shown(kPicker + "/Pictures/Grid/picture: red.png"); }));
    RunFrames(1);
    EXPECT_TRUE(tm_->waitPanel->activeSelf());
    w.cancel();
    RunSeconds(1);  // past any window change the key could have started
    EXPECT_FALSE(Shown(kPicker));
    EXPECT_TRUE(Shown("Canvas/EditorWindow"));
    EXPECT_FALSE(Shown("Canvas/MainWindow"));
    EXPECT_FALSE(tm_->waitPanel->activeSelf());
    // A cancelled pick reaches the editor as an answer without a path, and this line shows that
    // the answer came.
    EXPECT_TRUE(LogHas("...............::: path is null :::..............."));
    EXPECT_EQ(tm_->textureSelected, paint);
    EXPECT_TRUE(UploadedCells().empty());
  }
}

}  // namespace
}  // namespace tailor
