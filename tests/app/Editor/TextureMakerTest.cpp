// The painter on the catalogue's scene with the three views built by hand: part holders whose
// first child is the paint layer (hidden, with an "open" animation), the view's cameras, the
// face, the turning animation and the wrapper layer. Every paint layer also carries a decoy
// image where the paint must not go, so painting the wrong image shows.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Scripts/Common/Messages.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Editor/EditSession.h"
#include "Scripts/Editor/TextureMaker.h"
#include "engine/graphics/Material.h"
#include "engine/io/Resources.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RecyclingGrid.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toast.h"
#include "support/CatalogFixture.h"

namespace tailor {
namespace {

using namespace catalogtest;
using Names = std::set<std::string>;

// Each call makes a new texture, and the tests compare paints by pointer. Two results of the same
// size and colour still count as different paints, so the colours mostly help when reading a
// failure.
TexturePtr Solid(int w, int h, Color32 c) {
  auto t = Texture::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->Row(y)[x] = c;
  return t;
}

// Loads the catalogue scene once per test and hangs a hand-built avatar on it. Holder records
// every part under a name such as "F.lhand1" (view, part, index); the tests tap or clear through
// maker_ and then ask Painted, Shown and Decoys which names changed.
class Painter : public UiTest {
 protected:
  // The order matters: the content is written and the resource root set before the scene loads,
  // the loader is run to the end next, and BuildAvatar comes last because it fills in maker_ and
  // session_.
  void SetUp() override {
    UiTest::SetUp();
    dirs_.Enter(ContentDirs::OutputDir("painter"));
    WriteContent(dirs_.dir / "res", {});
    Resources::SetRoot((dirs_.dir / "res").string());
    LoadScene(BuildFixtureWithEditor, "Scene_iPhone");
    loader_ = FindObjectOfType<Content_Loader>(true);
    // Loading is spread over frames, so the frames are run by hand. The cap of 600 turns a load
    // that never ends into a failed assertion instead of a hang.
    for (int i = 0; i < 600 && !loader_->loaded(); ++i) RunFrames(1);
    ASSERT_TRUE(loader_->loaded());
    maker_ = FindObjectOfType<TextureMaker>(true);
    session_ = maker_->session.Get();
    ASSERT_NE(session_, nullptr);
    ASSERT_EQ(maker_->cLoader.Get(), loader_);
    BuildAvatar();
  }
  // Puts the language back to English because one test switches it to Russian and the setting
  // would outlive the scene. The folder is deleted last, once the scene is torn down.
  void TearDown() override {
    DeviceInfo::SetLanguage("en");
    dirs_.Leave();
    UiTest::TearDown();
    fs::remove_all(dirs_.dir);
  }

  // A holder named `name` with its paint layer. A torso layer that `ownImage` paints through its
  // own image; every other layer paints through its first child and carries a decoy itself.
  GameObject* Holder(const std::string& name, GameObject* parent, bool ownImage) {
    // The tree is holder, then "paint" as child 0, then perhaps "picture" as its child 0.
    // PaintImage, Painted, Shown and Decoys all reach the layer with GetChild(0), so nothing may
    // be added to the holder ahead of it.
    GameObject* holder = MakeRect(name, parent, {100, 100});
    GameObject* layer = MakeRect("paint", holder, {100, 100});
    layer->AddComponent<RawImage>();
    // With this child present, the RawImage on the layer itself becomes the decoy and the child's
    // image is the one that must receive the paint.
    if (!ownImage) MakeRect("picture", layer, {100, 100})->AddComponent<RawImage>();
    AnimState open;
    open.name = "open";
    // The track only grows the layer from 0.8 to full size. What the tap test reads is the state's
    // name, "open", to tell a layer that was animated from one that was merely shown.
    open.tracks.push_back({AnimProperty::Scale, {0.8f, 0.8f}, {1, 1}});
    layer->AddComponent<Animator>()->AddState(open);
    // Layers start hidden, so one found active later was turned on by the painter.
    layer->SetActive(false);
    // The name is the key, so a second holder with the same name would replace the first here and
    // escape every check.
    holders_[name] = holder;
    return holder;
  }
  // Fills one part list of a view, numbering holders from 0 in list order. The index in a name is
  // therefore the index the painter uses: "F.lleg2" is the third entry of the front view's left
  // legs.
  void List(std::vector<Ref<GameObject>>& list, const std::string& prefix, int count, GameObject* parent,
            bool torso) {
    for (int i = 0; i < count; ++i) {
      // The torso layers show both forms: front and side paint themselves, the back a child.
      const bool own = torso && prefix[0] != 'B';
      // The first letter of the prefix is the view. With torso set, "F.body" and "S.add" layers
      // paint themselves while "B.body" layers get a child; limbs pass torso as false and get a
      // child in every view.
      list.emplace_back(Holder(prefix + std::to_string(i), parent, own));
    }
  }
  // Builds one view with names that start with p. The front has one more torso part and one more
  // part per hand than the others, so F.body2, F.lhand1 and F.rhand1 have no namesake in the back
  // or side view.
  void View(TextureMaker::CharOptions& v, const std::string& p, GameObject* canvas, bool front) {
    GameObject* root = MakeRect("View " + p, canvas, {1000, 1000});
    v.TextureCamerasObj = MakeRect("Cameras " + p, root, {10, 10});
    List(v.PartsBody, p + ".body", front ? 3 : 2, root, true);
    List(v.Parts_lHand, p + ".lhand", front ? 2 : 1, root, false);
    List(v.Parts_rHand, p + ".rhand", front ? 2 : 1, root, false);
    List(v.Parts_lLeg, p + ".lleg", 3, root, false);
    List(v.Parts_rLeg, p + ".rleg", 3, root, false);
    List(v.PartAdditional, p + ".add", 2, root, true);
    // Belt images start without a texture and are not in holders_, so the paint checks do not see
    // them; the clearing test looks at them directly.
    for (int i = 0; i < 5; ++i) v.CharRawImageBelts_UI.emplace_back(MakeRect("Belt", root, {10, 10})->AddComponent<RawImage>());
  }
  // Gives the maker and the session the objects they work on besides the parts. The front and back
  // preview sprites are separate objects so that a view switch can be checked by which one it puts
  // on the mask.
  void BuildAvatar() {
    GameObject* canvas = FindOrFail("Canvas");
    View(maker_->charOptionsFront, "F", canvas, true);
    View(maker_->charOptionsBack, "B", canvas, false);
    View(maker_->charOptionsSide, "S", canvas, false);
    maker_->faceImage = MakeRect("Face", canvas, {10, 10});
    maker_->rotateCharAnim = MakeRect("Turning", canvas, {10, 10});
    maker_->rotateCharAnim->SetActive(false);
    maker_->WrapperImages = MakeRect("Wrapper", canvas, {10, 10})->AddComponent<RawImage>();
    session_->bodyPreviewMask = MakeRect("BodyPreview", canvas, {10, 10})->AddComponent<Image>();
    session_->firstLoadedImage = Sprite::Create(Solid(2, 2, {1, 1, 1, 255}));
    session_->backLoadedImage = Sprite::Create(Solid(2, 2, {2, 2, 2, 255}));
    GameObject* toast = MakeRect("Toast", canvas, {400, 100});
    Toast* t = toast->AddComponent<Toast>();
    t->label = MakeRect("Label", toast, {400, 100})->AddComponent<Text>();
    toast->SetActive(false);
    toast_ = t;
    maker_->messages = maker_->gameObject()->AddComponent<Messages>();
    maker_->messages->toast = t;
  }

  // Picks the image that is meant to be painted: the layer's child if there is one, otherwise the
  // layer itself. This mirrors the choice made in Holder, and the two must change together.
  static RawImage* PaintImage(GameObject* holder) {
    GameObject* layer = holder->GetChild(0);
    return (layer->childCount() > 0 ? layer->GetChild(0) : layer)->GetComponent<RawImage>();
  }
  // Holders whose paint layer is shown with `paint` on its image.
  Names Painted(const TexturePtr& paint) const {
    // A name is listed only if its layer is shown and its image holds exactly this texture. A
    // painted layer left hidden, or a shown one with another texture, is missing from the set.
    Names out;
    for (const auto& [name, holder] : holders_)
      if (holder->GetChild(0)->activeSelf() && PaintImage(holder)->texture == paint) out.insert(name);
    return out;
  }
  // Ignores the texture, so it also catches a layer that was turned on without being painted.
  Names Shown() const {
    Names out;
    for (const auto& [name, holder] : holders_)
      if (holder->GetChild(0)->activeSelf()) out.insert(name);
    return out;
  }
  // Holders whose decoy image (a layer's own image when it paints through a child) got anything.
  Names Decoys() const {
    // Layers without a child are passed over, since their own image is the proper target. The rest
    // must keep a null texture on their own image.
    Names out;
    for (const auto& [name, holder] : holders_) {
      GameObject* layer = holder->GetChild(0);
      if (layer->childCount() > 0 && layer->GetComponent<RawImage>()->texture) out.insert(name);
    }
    return out;
  }
  // Brings the parts back to the start between table rows: holder on, layer off, paint gone. Decoy
  // images are not reset, so paint that strays onto one keeps failing in the rows that follow.
  void Unpaint() {
    for (const auto& [name, holder] : holders_) {
      holder->SetActive(true);
      holder->GetChild(0)->SetActive(false);
      PaintImage(holder)->texture = nullptr;
    }
  }

  ContentDirs dirs_;
  Content_Loader* loader_ = nullptr;
  EditSession* session_ = nullptr;
  Toast* toast_ = nullptr;
  TextureMaker* maker_ = nullptr;
  // Raw pointers into the loaded scene, added by Holder. Being an ordered map, it is walked by
  // name, back view first, then front, then side.
  std::map<std::string, GameObject*> holders_;
};

TEST_F(Painter, TappedPartPaintsItsHoldersInEveryViewAndTheSideTwins) {
  constexpr DrawMode F = DrawMode::FRONT, B = DrawMode::BACK, S = DrawMode::SIDE;
  const struct {
    int kind;
    DrawMode view;
    const char* name;
    // The full set of holders that must show the paint. An empty set means the tap has to leave
    // every layer hidden.
    Names painted;
  } cases[] = {
      {0, F, "body top", {"F.body0", "B.body0", "F.body2", "S.body0"}},
      {1, B, "body top", {"F.body0", "B.body0", "F.body2", "S.body0"}},
      // The view from above takes the lower torso's paint, but the sides' upper band keeps the
      // upper torso's.
      {0, F, "body bottom", {"F.body1", "B.body1", "F.body2", "S.body1"}},
      {2, S, "body bottom", {"F.body1", "B.body1", "F.body2", "S.body1"}},
      {1, F, "body bottom", {"F.body1", "B.body1", "S.body1", "F.add1", "B.add1", "S.add1"}},
      {1, B, "body bottom", {"F.body1", "B.body1", "S.body1", "F.add1", "B.add1", "S.add1"}},
      {0, F, "hand left 2", {"F.lhand1", "F.lhand0", "B.rhand0", "S.lhand0"}},
      {0, B, "hand left 2", {"F.rhand1", "F.rhand0", "B.lhand0", "S.rhand0"}},
      {0, S, "hand left 2", {"F.rhand1", "F.rhand0", "B.lhand0", "S.rhand0"}},
      {0, F, "hand right 2", {"F.rhand1", "F.rhand0", "B.lhand0", "S.rhand0"}},
      {0, B, "hand right 2", {"F.lhand1", "F.lhand0", "B.rhand0", "S.lhand0"}},
      {1, F, "leg left 3", {"F.lleg2", "B.rleg2", "S.lleg2"}},
      {1, F, "leg left 1", {"F.lleg0", "B.rleg0", "S.lleg0"}},
      {1, B, "leg left 1", {"F.rleg0", "B.lleg0", "S.rleg0"}},
      {1, F, "leg right 2", {"F.rleg1", "B.lleg1", "S.rleg1"}},
      {1, B, "leg right 3", {"F.lleg2", "B.rleg2", "S.lleg2"}},
      {1, S, "leg right 1", {"F.lleg0", "B.rleg0", "S.lleg0"}},
      // Limbs the kind does not have, and names that are not parts.
      {1, F, "hand left 2", {}},
      {2, F, "hand right 2", {}},
      {0, F, "leg left 1", {}},
      {2, B, "leg right 3", {}},
      {1, F, "leg left 4", {}},
      {0, F, "Body", {}},
      {0, F, "", {}},
  };
  const TexturePtr paint = Solid(4, 4, {10, 200, 30, 255});
  maker_->textureSelected = paint;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(c.kind) + " view " + DrawModeName(c.view));
    Unpaint();
    // Kind and view are set before the tap because ClickPart's result depends on both: the kind
    // decides which limbs exist, the view which side is meant.
    session_->NumberCategory = c.kind;
    maker_->_DrawMode(c.view);
    maker_->ClickPart(c.name);
    // Comparing whole sets fails on an extra holder as well as on a missing one.
    EXPECT_EQ(Painted(paint), c.painted);
    EXPECT_EQ(Decoys(), Names{});
    // The tapped views' layers pop open; the side twins just appear.
    for (const std::string& n : c.painted) {
      Animator* a = holders_.at(n)->GetChild(0)->GetComponent<Animator>();
      // Front and back layers must be in "open" whichever view was tapped. Side layers must have
      // no state, even in the rows where the tap itself comes in the side view.
      EXPECT_EQ(a->currentState(), n[0] == 'S' ? "" : "open") << n;
    }
  }
}

// The open tool menu takes precedence over the missing paint: the last row has neither paint nor
// the plain tool, and still no message may appear.
TEST_F(Painter, TapWithoutPaintOrWithAToolMenuOpenPaintsNothing) {
  const TexturePtr paint = Solid(4, 4, {10, 200, 30, 255});
  const struct {
    bool withPaint;
    int typeEditor;
    const char* lang;
    const char* message;  // empty: none
  } cases[] = {
      {false, 0, "en", "Choose a texture or a colour first"},
      {false, 0, "ru", "Сначала выберите текстуру или цвет"},
      {true, 1, "en", ""},
      {true, 2, "en", ""},
      {false, 1, "en", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.withPaint) + " " + std::to_string(c.typeEditor) + " " + c.lang);
    Unpaint();
    // The log is emptied per row so that the count below covers just this row's taps.
    Log::Clear();
    // Puts away the toast of the row before, because the later rows expect an empty message.
    toast_->gameObject()->SetActive(false);
    DeviceInfo::SetLanguage(c.lang);
    maker_->textureSelected = c.withPaint ? paint : nullptr;
    session_->numberTypeEditor = c.typeEditor;
    for (const char* part : {"body top", "hand left 2"}) maker_->ClickPart(part);
    EXPECT_EQ(Shown(), Names{});
    // Two parts are tapped per row, so a refused row logs the line twice. The log text stays
    // English while the toast follows the language.
    EXPECT_EQ(Log::Count("Please, select texture!"), std::string(c.message).empty() ? 0u : 2u);
    EXPECT_EQ(toast_->Message(), c.message);
  }
}

// The side view has no preview picture of its own and must leave the mask as it is. It is tried
// first and again after the front, so the views are also entered from one another.
TEST_F(Painter, ViewSwitchKeepsOneCameraGroupTheFaceAndTheBodyPreview) {
  const SpritePtr untouched = Sprite::Create(Solid(2, 2, {3, 3, 3, 255}));
  const struct {
    DrawMode view;
    bool front, back, side;
    SpritePtr preview;
  } cases[] = {
      {DrawMode::SIDE, false, false, true, untouched},
      {DrawMode::BACK, false, true, false, session_->backLoadedImage},
      {DrawMode::FRONT, true, false, false, session_->firstLoadedImage},
      {DrawMode::SIDE, false, false, true, untouched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(DrawModeName(c.view));
    // Without this reset the mask would still hold the sprite of the row before, and "left as it
    // was" could not be told from "set again".
    session_->bodyPreviewMask->sprite = untouched;
    maker_->_DrawMode(c.view);
    // One name serves both ways: with an argument it switches the view, without one it returns the
    // current view.
    EXPECT_EQ(maker_->_DrawMode(), c.view);
    EXPECT_EQ(maker_->charOptionsFront.TextureCamerasObj->activeSelf(), c.front);
    EXPECT_EQ(maker_->charOptionsBack.TextureCamerasObj->activeSelf(), c.back);
    EXPECT_EQ(maker_->charOptionsSide.TextureCamerasObj->activeSelf(), c.side);
    EXPECT_EQ(maker_->faceImage->activeSelf(), c.front);
    EXPECT_EQ(session_->bodyPreviewMask->sprite, c.preview);
  }
}

TEST_F(Painter, FlipTurnsBetweenFrontAndBackSwapsTheWrapperAndIgnoresTapsWhileTurning) {
  std::vector<TexturePtr> wrapper;
  for (int k = 0; k < 6; ++k) wrapper.push_back(Solid(2, 2, {static_cast<uint8_t>(k), 0, 0, 255}));
  // The shading has its faces: the overlays follow the view.
  LoadShadowEffect& shading = session_->ShadowEffectManager;
  // Fills in by hand what the shading needs: the ready flag, a separate texture per face and one
  // material per overlay. Separate textures let the check below see which face each material was
  // given.
  shading.isReadyShadow = true;
  for (auto& face : shading.shadowParts) face = Solid(1, 1, {});
  for (auto& m : shading.shadowMaterials) m = std::make_shared<Material>("Custom/ShadowBlendOverlay");

  const struct {
    DrawMode from, to;
    bool withWrapper;
    int wrapperFace;  // -1: no wrapper shown
  } cases[] = {
      {DrawMode::FRONT, DrawMode::BACK, true, 2},
      {DrawMode::BACK, DrawMode::FRONT, true, 1},
      {DrawMode::SIDE, DrawMode::FRONT, true, 1},
      {DrawMode::FRONT, DrawMode::BACK, false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(DrawModeName(c.from)) + " to " + DrawModeName(c.to));
    maker_->_DrawMode(c.from);
    // The second argument clears. In the last row the six pictures are still passed along with it,
    // and none of them may be shown.
    maker_->SelectWripper(wrapper, !c.withWrapper);
    maker_->ChangeDrawMode();
    EXPECT_EQ(maker_->_DrawMode(), c.to);
    EXPECT_TRUE(maker_->rotateCharAnim->activeSelf());
    EXPECT_EQ(maker_->faceImage->activeSelf(), c.to == DrawMode::FRONT);
    // Index 1 is the front face and index 2 the back face. Index 0 is never the expected picture
    // here.
    EXPECT_EQ(maker_->WrapperImages->texture, c.wrapperFace < 0 ? nullptr : wrapper[static_cast<size_t>(c.wrapperFace)]);
    // The shading textures lie in two runs of three, 0 to 2 for the front and 3 to 5 for the back.
    // After a turn to the back, material 0 must hold texture 3, material 1 texture 4 and material
    // 2 texture 5.
    const size_t firstFace = c.to == DrawMode::BACK ? 3 : 0;
    for (size_t k = 0; k < 3; ++k)
      EXPECT_EQ(shading.shadowMaterials[k]->GetTexture("_ShadowTex"), shading.shadowParts[firstFace + k]) << k;

    // While it turns a second tap changes nothing; once it has turned the toggle answers again.
    RunSeconds(0.6);
    maker_->ChangeDrawMode();
    EXPECT_EQ(maker_->_DrawMode(), c.to);
    EXPECT_TRUE(maker_->rotateCharAnim->activeSelf());
    // Brings the total to 0.8 s, by which the turn must be over. Had the tap at 0.6 s started the
    // turn anew, the object would still be active now. The next row also needs the turn finished,
    // or its own toggle would be ignored.
    RunSeconds(0.2);
    EXPECT_FALSE(maker_->rotateCharAnim->activeSelf());
  }
}

TEST_F(Painter, WrapperShowsTheFaceOfTheViewAndClearingKeepsTheLayersTint) {
  std::vector<TexturePtr> wrapper;
  for (int k = 0; k < 6; ++k) wrapper.push_back(Solid(2, 2, {0, static_cast<uint8_t>(k), 0, 255}));
  RawImage* layer = maker_->WrapperImages.Get();
  for (DrawMode view : {DrawMode::FRONT, DrawMode::BACK, DrawMode::SIDE}) {
    SCOPED_TRACE(DrawModeName(view));
    maker_->_DrawMode(view);
    // A tinted, fully transparent layer: selecting a wrapper must turn it to opaque white, or the
    // picture would be invisible or coloured.
    layer->color = {0.3f, 0.4f, 0.5f, 0};
    maker_->SelectWripper(wrapper, false);
    // The side view shows the back face, index 2, as it has no case of its own.
    EXPECT_EQ(layer->texture, wrapper[view == DrawMode::FRONT ? 1 : 2]);
    EXPECT_TRUE(ColorsMatch(layer->color, Color(1, 1, 1, 1)));
    EXPECT_EQ(maker_->textureWrapper.size(), 6u);
    layer->color = {0.3f, 0.4f, 0.5f, 0.9f};
    maker_->SelectWripper({}, true);
    EXPECT_EQ(layer->texture, nullptr);
    EXPECT_TRUE(maker_->textureWrapper.empty());
    // Clearing takes the alpha from 0.9 to 0 and leaves red, green and blue at 0.3, 0.4 and 0.5.
    EXPECT_TRUE(ColorsMatch(layer->color, Color(0.3f, 0.4f, 0.5f, 0)));
  }
}

TEST_F(Painter, SelectTextureMarksTheMatchingActiveCellAndKeepsThePaintWhenNoneMatches) {
  GameObject* grid = MakeRect("Grid", FindOrFail("Canvas"), {100, 100});
  std::vector<CaseObj*> cells;
  for (int n = 0; n < 4; ++n) {
    GameObject* cell = MakeRect("Cell", grid, {10, 10});
    cells.push_back(cell->AddComponent<CaseObj>());
    cells.back()->NumberCase = n;
    cells.back()->CaseType = TypeCase::TEXTURE;
  }
  // Cell 2 keeps its number but is hidden. It must neither match nor lose its mark, which is why
  // the third mark is true in every row.
  cells[2]->gameObject()->SetActive(false);
  // A parent whose single child is inactive counts as having no active cell; then neither the
  // paint nor any mark may change.
  GameObject* empty = MakeRect("Empty", grid, {10, 10});
  MakeRect("Hidden", empty, {10, 10})->SetActive(false);
  const TexturePtr before = Solid(1, 1, {1, 0, 0, 255}), chosen = Solid(1, 1, {0, 1, 0, 255});
  const struct {
    const char* what;
    // Without a number there is nothing to match: the new paint is taken and the active cells are
    // all unmarked. With a number that no active cell has, the cells are unmarked too but the old
    // paint stays.
    std::optional<int> number;
    GameObject* parent;
    TexturePtr paint;
    std::vector<bool> marks;  // cells 0..3 after the call; all start marked
  } cases[] = {
      {"number matches", 3, grid, chosen, {false, false, true, true}},
      {"number matches only a hidden cell", 2, grid, before, {false, false, true, false}},
      {"number matches none", 9, grid, before, {false, false, true, false}},
      {"no number", std::nullopt, grid, chosen, {false, false, true, false}},
      {"no active cell", std::nullopt, empty, before, {true, true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All cells start marked so that a cell the call did not touch can be told from one it
    // unmarked.
    for (CaseObj* co : cells) co->isSelected = true;
    maker_->textureSelected = before;
    maker_->SelectTexture(chosen, c.number, c.parent, false);
    EXPECT_EQ(maker_->textureSelected, c.paint);
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i]->isSelected, c.marks[i]) << i;
  }

  // A picture of the user's own unmarks the open group's textures, shown or not, not another
  // group's.
  loader_->groupsTextures[0]->GetComponent<CaseObj>()->SelectCase(false);
  ASSERT_EQ(loader_->MarkedTexture(0), 0);
  // Opening the second group makes it the open one while the first keeps its own mark. That sets
  // up the last two checks: group 1 drops to -1, meaning no mark, and group 0 stays at 0.
  loader_->groupsTextures[1]->GetComponent<CaseObj>()->SelectCase(false);
  ASSERT_EQ(loader_->MarkedTexture(1), 0);
  GameObject* shown = loader_->TextureGrid()->CellOf(0);
  ASSERT_TRUE(shown && shown->GetComponent<CaseObj>()->isSelected);
  // The user's own picture comes with no number and no parent, so the cells to unmark have to be
  // found through the loader's open group.
  maker_->SelectTexture(chosen, std::nullopt, nullptr, true);
  EXPECT_EQ(maker_->textureSelected, chosen);
  EXPECT_FALSE(shown->GetComponent<CaseObj>()->isSelected);
  EXPECT_EQ(loader_->MarkedTexture(1), -1);
  EXPECT_EQ(loader_->MarkedTexture(0), 0);
}

// Channels go from 0..1 to 0..255 with rounding: 0.2 gives 51, and an alpha of 0.5 gives 127.5,
// which becomes 128. A fully clear red must keep its 255 in the red channel.
TEST_F(Painter, ColourPaintIsASquareOfThatColourToTheAlpha) {
  const struct {
    Color colour;
    Color32 pixel;
  } cases[] = {
      {{0.2f, 0.4f, 0.6f, 0.5f}, {51, 102, 153, 128}},
      {{1, 0, 0, 0}, {255, 0, 0, 0}},
      {{0, 0, 0, 1}, {0, 0, 0, 255}},
  };
  for (const auto& c : cases) {
    maker_->SelectColor(c.colour);
    const TexturePtr& t = maker_->textureSelected;
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->Width(), 100);
    ASSERT_EQ(t->Height(), 100);
    // Counting the wrong pixels gives one failure per colour instead of up to 10,000.
    int wrong = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) wrong += t->GetPixel32(x, y) == c.pixel ? 0 : 1;
    EXPECT_EQ(wrong, 0) << int(c.pixel.r) << "," << int(c.pixel.a);
  }
}

TEST_F(Painter, ClearingTheCanvasHidesEveryPartAndRemovesStickersBeltsPreviewsAndTheWrapper) {
  GameObject* canvas = FindOrFail("Canvas");
  const TexturePtr paint = Solid(2, 2, {9, 9, 9, 255});
  // Every part is shown and painted first, not just a few, so that any holder the clear forgets
  // stands out.
  for (const auto& [name, holder] : holders_) {
    holder->GetChild(0)->SetActive(true);
    PaintImage(holder)->texture = paint;
  }
  auto withChildren = [&](const std::string& name, int n) {
    GameObject* p = MakeRect(name, canvas, {10, 10});
    for (int i = 0; i < n; ++i) MakeRect(name + " child", p, {10, 10});
    return p;
  };
  GameObject* stickerParent = withChildren("StickerParent", 2);
  // The null entry is deliberate, here and in the leg previews: the clear has to step over empty
  // slots in these lists.
  session_->stickerParents = {stickerParent, nullptr};
  GameObject* copyFront = withChildren("CopiesFront", 3);
  GameObject* copySideBelts = withChildren("CopiesSideBelts", 1);
  maker_->stickerObjectInRenderTextureFront = {copyFront};
  maker_->stickerObjectInRenderTextureSideBelts = {copySideBelts};
  GameObject* selected = withChildren("SelectedStickers", 3);
  // Child 0 is the pattern the other stickers sit beside. The clear must remove its siblings and
  // leave it in place.
  GameObject* example = selected->GetChild(0);
  maker_->selectedStickerParent = selected;
  // The list mixes stickers from two parents, and it must end up empty rather than hold references
  // to destroyed objects.
  maker_->AllStickersObject = {selected->GetChild(1), selected->GetChild(2), stickerParent->GetChild(0)};
  for (const auto& belt : maker_->charOptionsFront.CharRawImageBelts_UI) belt->texture = paint;
  Image* legPreview = MakeRect("LegPreview", canvas, {10, 10})->AddComponent<Image>();
  Image* handPreview = MakeRect("HandPreview", canvas, {10, 10})->AddComponent<Image>();
  session_->legsPreviewMask = {legPreview, nullptr};
  session_->handsPreviewMask = {handPreview};
  maker_->SelectWripper({paint, paint, paint, paint, paint, paint}, false);

  maker_->textureSelected = paint;
  maker_->ClearCanvasTexture();
  RunFrames(1);  // destruction lands at the end of the frame

  for (const auto& [name, holder] : holders_) {
    SCOPED_TRACE(name);
    // rfind with position 0 tests whether the name starts with "S.add".
    const bool sideExtra = name.rfind("S.add", 0) == 0;
    // The side view's extra torso areas hide as a whole, their layers as they were.
    EXPECT_EQ(holder->activeSelf(), !sideExtra);
    // The layers were all turned on above. Under the side extras they stay on, hidden by their
    // inactive holder; everywhere else the layer itself is turned off.
    EXPECT_EQ(holder->GetChild(0)->activeSelf(), sideExtra);
    // These three front holders lose their texture, while all the others are just hidden and keep
    // theirs.
    const bool fromAbove = name == "F.body2" || name == "F.lhand1" || name == "F.rhand1";
    EXPECT_EQ(PaintImage(holder)->texture, fromAbove ? nullptr : paint);
  }
  EXPECT_EQ(stickerParent->childCount(), 0);
  EXPECT_EQ(copyFront->childCount(), 0);
  EXPECT_EQ(copySideBelts->childCount(), 0);
  ASSERT_EQ(selected->childCount(), 1);
  EXPECT_EQ(selected->GetChild(0), example);
  EXPECT_TRUE(maker_->AllStickersObject.empty());
  // A cleared belt gets a blank 128 x 128 texture, not null. All five held the same paint before.
  for (const auto& belt : maker_->charOptionsFront.CharRawImageBelts_UI) {
    ASSERT_NE(belt->texture, nullptr);
    EXPECT_EQ(belt->texture->Width(), 128);
    EXPECT_EQ(belt->texture->Height(), 128);
    int wrong = 0;
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) wrong += belt->texture->GetPixel32(x, y) == Color32{0, 0, 0, 0} ? 0 : 1;
    EXPECT_EQ(wrong, 0);
  }
  // The blanks must be separate textures, so that drawing into one belt's picture cannot show up
  // in another's.
  EXPECT_NE(maker_->charOptionsFront.CharRawImageBelts_UI[0]->texture,
            maker_->charOptionsFront.CharRawImageBelts_UI[1]->texture);
  EXPECT_FALSE(session_->bodyPreviewMask->gameObject()->activeSelf());
  EXPECT_FALSE(legPreview->gameObject()->activeSelf());
  EXPECT_FALSE(handPreview->gameObject()->activeSelf());
  EXPECT_EQ(maker_->WrapperImages->texture, nullptr);
  EXPECT_TRUE(ColorsMatch(maker_->WrapperImages->color, Color(1, 1, 1, 0)));
  EXPECT_EQ(maker_->textureSelected, paint) << "the paint outlives a clear";
  // A painted part after the clear shows again.
  session_->NumberCategory = 0;
  maker_->_DrawMode(DrawMode::FRONT);
  maker_->ClickPart("body top");
  EXPECT_TRUE(holders_.at("F.body2")->GetChild(0)->activeSelf());
  EXPECT_EQ(PaintImage(holders_.at("F.body2"))->texture, paint);
}

// ---- The catalogue cells that choose the paint and the wrapper ----------------------------

// Stickers take part only in the sticker tools: each frame leaves every sticker in the list
// shown in them and hidden elsewhere, one added to the list (a picture that loaded after a tool
// switch) or put in another's place included.
TEST_F(Painter, StickersFollowTheToolWhateverTheListBecomes) {
  GameObject* canvas = FindOrFail("Canvas");
  ASSERT_TRUE(canvas);
  int made = 0;
  auto sticker = [&](bool active) {
    GameObject* g = MakeRect("Sticker " + std::to_string(made++), canvas, {10, 10});
    g->SetActive(active);
    return g;
  };
  // Mixed states at the start, so the first frame has to turn a hidden sticker on, and the next
  // step has to turn all of them off.
  maker_->AllStickersObject = {sticker(true), sticker(false), sticker(true)};
  // Replace keeps the length of the list the same, so it catches code that notices new stickers
  // only by a change in size.
  enum Change { Nothing, Add, Replace };
  const struct {
    const char* what;
    int typeEditor;
    Change change;
    // Chosen opposite to what the tool asks for: shown where stickers must hide, hidden where they
    // must show. Each frame therefore has real work to do. Steps with no change ignore it.
    bool changedActive;  // the state of the sticker the change brings
  } kSteps[] = {
      {"the sticker tool", 1, Nothing, false},
      {"another tool", 0, Nothing, false},
      {"one added there, shown", 0, Add, true},
      {"the last put in another's place, shown", 0, Replace, true},
      {"the sticker tool again", 1, Nothing, false},
      {"one added there, hidden", 1, Add, false},
      {"the last put in another's place, hidden", 1, Replace, false},
  };
  for (const auto& c : kSteps) {
    SCOPED_TRACE(c.what);
    session_->numberTypeEditor = c.typeEditor;
    if (c.change == Add) maker_->AllStickersObject.emplace_back(sticker(c.changedActive));
    if (c.change == Replace) maker_->AllStickersObject.back() = sticker(c.changedActive);
    RunFrames(1);
    for (const auto& s : maker_->AllStickersObject) EXPECT_EQ(s->activeSelf(), c.typeEditor == 1) << s->name;
  }
}

TEST_F(Painter, CatalogueCellsChooseThePaintAndTheWrapper) {
  GameObject* canvas = FindOrFail("Canvas");
  // Texture cells, generated for the first group.
  loader_->groupsTextures[0]->GetComponent<CaseObj>()->SelectCase(false);
  ASSERT_GE(loader_->Textures(0).size(), 2u);
  ASSERT_TRUE(loader_->TextureGrid()->CellOf(0) && loader_->TextureGrid()->CellOf(1));
  auto* tex0 = loader_->TextureGrid()->CellOf(0)->GetComponent<CaseObj>();
  auto* tex1 = loader_->TextureGrid()->CellOf(1)->GetComponent<CaseObj>();
  // The second texture must be locked behind an ad, or the row that taps it would prove nothing
  // about the ad path.
  ASSERT_TRUE(tex1->isAds);
  auto picture = [](CaseObj* co) { return co->gameObject()->GetChild(0)->GetComponent<Image>()->sprite->texture; };

  // The uploaded picture's cell beside them.
  GameObject* uploaded = MakeRect("case: uploaded texture", tex0->gameObject()->parent(), {10, 10});
  auto* up = uploaded->AddComponent<CaseObj>();
  up->CaseType = TypeCase::SET_UPLOAD_TEXTURE;
  // The uploaded picture is no numbered entry of the catalogue, so it carries -1 and cannot be
  // mistaken for texture 0 or 1.
  up->NumberCase = -1;
  MakeRect("Picture", uploaded, {10, 10})->AddComponent<Image>()->sprite = Sprite::Create(Solid(3, 3, {5, 5, 5, 255}));

  // Colour swatches: frame as child 0, colour as child 1; the picker entry keeps its frame.
  GameObject* row = MakeRect("Swatches", canvas, {300, 100});
  auto swatch = [&](TypeCase type, Color c) {
    GameObject* s = MakeRect("Swatch", row, {10, 10});
    auto* co = s->AddComponent<CaseObj>();
    co->CaseType = type;
    MakeRect("Frame", s, {10, 10});
    MakeRect("Colour", s, {10, 10})->AddComponent<Image>()->color = c;
    return co;
  };
  CaseObj* red = swatch(TypeCase::COLOR, {1, 0, 0, 1});
  CaseObj* blue = swatch(TypeCase::COLOR, {0, 0, 1, 0.5f});
  CaseObj* picker = swatch(TypeCase::COLOR_SELECTOR, {0, 1, 0, 1});
  // Marked in advance, so the colour row can show that choosing a swatch unmarks other swatches
  // but leaves the picker entry alone.
  picker->isSelected = true;

  // Wrapper cells of the Neon group, and the no-wrapper cell with its animation.
  loader_->OpenWrapperGroup(1);
  RunFrames(1);
  ASSERT_TRUE(loader_->WrapperGrid(1) && loader_->WrapperGrid(1)->CellOf(0));
  CaseObj* neon0 = loader_->WrapperGrid(1)->CellOf(0)->GetComponent<CaseObj>();
  ASSERT_EQ(neon0->_codeName, "Neon0");
  GameObject* none = MakeRect("No wrapper", canvas, {10, 10});
  auto* noWrapper = none->AddComponent<CaseObj>();
  noWrapper->CaseType = TypeCase::UNSELECT_ALL_WRAPPER;
  noWrapper->anim = none->AddComponent<Animator>();
  // Cells made here take the scene's table, as the builder gives every cell of the scene.
  for (CaseObj* c : {up, red, blue, picker, noWrapper}) c->actions = tex0->actions;

  // Reduces the current wrapper to its picture sizes, with 0 x 0 for a null picture, so that a gap
  // shows up in the comparison.
  auto wrapperSizes = [&] {
    std::vector<std::pair<int, int>> out;
    for (const auto& t : maker_->textureWrapper) out.emplace_back(t ? t->Width() : 0, t ? t->Height() : 0);
    return out;
  };
  using Sizes = std::vector<std::pair<int, int>>;
  // In order: the whole image, front, back, two sides, top. The sizes differ enough to show
  // pictures loaded in the wrong order, apart from the front and back, which are both 512 x 512.
  const Sizes six = {{1536, 768}, {512, 512}, {512, 512}, {256, 512}, {256, 512}, {512, 256}};

  const struct {
    const char* what;
    CaseObj* tapped;
    // A row sets this, or paintColour, or neither. Neither means the tap must leave the paint as
    // it was, as the two wrapper rows do.
    CaseObj* paintFrom;                  // the cell whose picture becomes the paint
    std::optional<Color32> paintColour;  // or a new plain paint of this colour; neither: unchanged
    std::vector<std::pair<CaseObj*, bool>> marks;
    Sizes wrapper;
    bool noWrapperSelected;
  } cases[] = {
      {"texture", tex0, tex0, {}, {{tex0, true}, {tex1, false}, {up, false}}, {}, true},
      {"ad-locked texture after its ad", tex1, tex1, {}, {{tex0, false}, {tex1, true}}, {}, true},
      {"uploaded picture", up, up, {}, {{tex0, false}, {tex1, false}, {up, true}}, {}, true},
      {"wrapper", neon0, nullptr, {}, {{neon0, true}}, six, false},
      {"no wrapper", noWrapper, nullptr, {}, {{neon0, false}}, {}, true},
      {"colour", blue, nullptr, Color32{0, 0, 255, 128}, {{blue, true}, {red, false}, {picker, true}}, {}, true},
  };
  maker_->_DrawMode(DrawMode::FRONT);
  // The rows build on each other and must stay in order: "no wrapper" can only show that neon0
  // loses its mark and its pictures because the row before selected it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Red is marked and framed again before each tap, so the final colour row has something to
    // undo.
    red->isSelected = true;
    red->gameObject()->GetChild(0)->SetActive(true);
    const TexturePtr before = maker_->textureSelected;
    c.tapped->SelectCase(false);
    const TexturePtr& paint = maker_->textureSelected;
    if (c.paintFrom) {
      EXPECT_EQ(paint, picture(c.paintFrom));
    } else if (c.paintColour) {
      ASSERT_NE(paint, nullptr);
      EXPECT_NE(paint, before);
      // Two opposite corners of the 100 x 100 paint are enough here; the colour test above checks
      // every pixel.
      EXPECT_EQ(paint->GetPixel32(0, 0), *c.paintColour);
      EXPECT_EQ(paint->GetPixel32(99, 99), *c.paintColour);
    } else {
      EXPECT_EQ(paint, before);
    }
    for (const auto& [cell, marked] : c.marks) EXPECT_EQ(cell->isSelected, marked) << cell->gameObject()->name;
    EXPECT_EQ(wrapperSizes(), c.wrapper);
    // The view was set to the front before the loop, so the layer shows picture 1 of the wrapper.
    EXPECT_EQ(maker_->WrapperImages->texture, c.wrapper.empty() ? nullptr : maker_->textureWrapper[1]);
    // Called by hand so that the animator's flag is brought up to date before it is read; no frame
    // is run between the tap and this check.
    noWrapper->AnimatorManager();
    EXPECT_EQ(noWrapper->anim->GetBool("isSelected"), c.noWrapperSelected);
  }
  // The last tap was the colour swatch: its frame is shown, the other swatch's hidden, and the
  // picker entry's left as it was.
  EXPECT_TRUE(blue->gameObject()->GetChild(0)->activeSelf());
  EXPECT_FALSE(red->gameObject()->GetChild(0)->activeSelf());
  EXPECT_TRUE(picker->gameObject()->GetChild(0)->activeSelf());
}

}  // namespace
}  // namespace tailor
