/*
 * Paints the avatar's clothing: a tap on a named part puts the chosen texture on that part's
 * layers in the front, back and side views together. SelectTexture or SelectColor must have set
 * textureSelected first; TapPart then checks the design's mask, ClickPart turns the part name into
 * layers, and DrawPart fills each layer and its twin in the side view. The current view,
 * temp_DrawMode, is shared state that decides which cameras run, which limb a tap means, which
 * wrapper image shows and which stickers take touches. ClearCanvasTexture takes paint, stickers,
 * belts and wrapper off again, and Update keeps the wait overlay and the mode button in step.
 */
#include "Scripts/Editor/TextureMaker.h"

#include <algorithm>

#include "Scripts/Ads/Ads_Runner.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Common/Messages.h"
#include "Scripts/Editor/EditSession.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/graphics/Material.h"
#include "engine/platform/Gallery.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Common/Extensions.h"
#include "Scripts/Editor/StickerObj_Manager.h"
#include "engine/core/Log.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"

namespace tailor {

const char* DrawModeName(DrawMode m) {
  switch (m) {
    case DrawMode::FRONT: return "FRONT";
    case DrawMode::BACK: return "BACK";
    case DrawMode::SIDE: return "SIDE";
  }
  // Reached only by a value outside the three views, so a dump still gets a printable name.
  return "?";
}

namespace {
void SetActive(const Ref<GameObject>& go, bool active) {
  if (GameObject* g = go.Get()) g->SetActive(active);
}
void SetActive(GameObject* g, bool active) {
  if (g) g->SetActive(active);
}

// The paint layer of holder `i` of a view's list: the holder's first child.
GameObject* PaintLayer(const std::vector<Ref<GameObject>>& list, size_t i) {
  GameObject* holder = i < list.size() ? list[i].Get() : nullptr;
  // An index past the end, an unset holder and a holder without children all give null, so callers
  // can pass an index unchecked and test only the result.
  return holder && holder->childCount() > 0 ? holder->GetChild(0) : nullptr;
}

// A torso layer shows its paint itself while it has no children, else through its first child.
RawImage* TorsoImage(GameObject* layer) {
  if (!layer) return nullptr;
  GameObject* shown = layer->childCount() > 0 ? layer->GetChild(0) : layer;
  return shown->GetComponent<RawImage>();
}

// A limb layer always shows its paint through its first child.
RawImage* LimbImage(GameObject* layer) {
  return layer && layer->childCount() > 0 ? layer->GetChild(0)->GetComponent<RawImage>() : nullptr;
}
}  // namespace

void TextureMaker::Awake() {
  // Stickers pick this parent up as their originParent when they are selected, and move back under
  // it from the part they were released on.
  if (GameObject* example = stickerObjectExample.Get()) selectedStickerParent = example->parent();
}

void TextureMaker::OnEnable() {
  // No view renders until the _DrawMode setter is called, which switches on the camera object of
  // exactly one view.
  SetActive(charOptionsSide.TextureCamerasObj, false);
  SetActive(charOptionsBack.TextureCamerasObj, false);
  SetActive(charOptionsFront.TextureCamerasObj, false);
}

void TextureMaker::_DrawMode(DrawMode v) {
  temp_DrawMode = v;
  SetActive(charOptionsSide.TextureCamerasObj, v == DrawMode::SIDE);
  SetActive(charOptionsBack.TextureCamerasObj, v == DrawMode::BACK);
  SetActive(charOptionsFront.TextureCamerasObj, v == DrawMode::FRONT);
  EditSession* m = session.Get();
  // The side view has no overlay sprite of its own, so the preview keeps the one from the last
  // front or back view.
  if (m && v != DrawMode::SIDE)
    if (Image* preview = m->bodyPreviewMask.Get()) {
      preview->sprite = v == DrawMode::BACK ? m->backLoadedImage : m->firstLoadedImage;
      preview->SetEnabled(preview->sprite != nullptr);  // a missing overlay must not hide the paint
    }
  SetActive(faceImage, v == DrawMode::FRONT);
}

void TextureMaker::ChangeDrawMode() {
  GameObject* flip = rotateCharAnim.Get();
  // The active flip object doubles as the lock: a second call is ignored until the delayed
  // switch-off below, 0.75 s later, hides it. Without a flip object there is no lock.
  if (flip && flip->activeSelf()) return;  // a flip is still turning
  if (flip) flip->SetActive(true);
  // Both BACK and SIDE go to FRONT; only FRONT goes to BACK. The view must change before the steps
  // below, because the stickers, the wrapper, the shading and the belts all read the new one.
  _DrawMode(_DrawMode() != DrawMode::FRONT ? DrawMode::FRONT : DrawMode::BACK);
  for (const auto& s : AllStickersObject)
    if (auto* sm = s ? s->GetComponent<StickerObj_Manager>() : nullptr) sm->ModeAndVisibleManager();
  RawImage* wrapper = WrapperImages.Get();
  const size_t face = _DrawMode() == DrawMode::FRONT ? 1 : 2;
  // The layer's current texture is tested as well as the list, since ClearCanvasTexture empties
  // the layer but leaves textureWrapper filled; without the test a flip would bring the cleared
  // wrapper back.
  if (wrapper && wrapper->texture && face < textureWrapper.size()) wrapper->texture = textureWrapper[face];
  if (flip) StartCoroutine(Extensions::SetActiveDelay(flip, false, 0.75f));
  if (EditSession* m = session.Get()) m->ShadowEffectManager.SetTextureFromParts(_DrawMode() == DrawMode::BACK);
  for (int part = 0; part < 5; ++part) StartCoroutine(CombineTextureWithBelts(part));
}

// Finds the layers for a part name and the current kind (0 shirt, 1 pants, 2 T-shirt). A name that
// matches nothing, or a limb the kind does not have, paints nothing and shows no message.
void TextureMaker::ClickPart(const std::string& _partName) {
  EditSession* m = session.Get();
  if (m && m->numberTypeEditor != 0) return;  // the sticker or wrapper tools own the taps
  if (!textureSelected) {
    Log::Info("Please, select texture!");
    if (Messages* ms = messages.Get()) ms->Show("Choose a texture or a colour first", "Сначала выберите текстуру или цвет");
    return;
  }
  const int kind = m ? m->NumberCategory : 0;
  const bool front = temp_DrawMode == DrawMode::FRONT;
  CharOptions& f = charOptionsFront;
  CharOptions& b = charOptionsBack;
  auto draw = [this](const std::vector<Ref<GameObject>>& list, size_t i, const char* part, int index,
                     bool additional = false) {
    // A holder that is missing or empty is skipped, so the remaining layers of the same part still
    // get their paint.
    if (GameObject* layer = PaintLayer(list, i)) DrawPart(layer, part, index, additional);
  };

  if (_partName == "body top") {
    draw(f.PartsBody, 0, "Body", 0);
    draw(b.PartsBody, 0, "Body", 0);
    // Front holder 2 is the torso seen from above. Index 0 leads to side twin 0, the same one the
    // two calls before it fill.
    draw(f.PartsBody, 2, "Body", 0);
    return;
  }
  if (_partName == "body bottom") {
    draw(f.PartsBody, 1, "Body", 1);
    draw(b.PartsBody, 1, "Body", 1);
    if (kind == 1) {
      // With the additional flag set, DrawPart takes the side view's extra torso area as the twin
      // and does not use the index.
      draw(f.PartAdditional, 1, "Body", 0, true);
      draw(b.PartAdditional, 1, "Body", 0, true);
    } else {
      // The view from above takes the lower torso's paint too; its side twin is the lower side,
      // so the upper band of the torso's sides keeps the upper torso's paint.
      draw(f.PartsBody, 2, "Body", 1);
    }
    return;
  }
  if (_partName == "hand left 2" || _partName == "hand right 2") {
    if (kind != 0) return;
    // The back view shows the limbs mirrored, so a tap there paints the other limb.
    const bool left = (_partName == "hand left 2") == front;
    const auto& near = left ? f.Parts_lHand : f.Parts_rHand;
    const auto& behind = left ? b.Parts_rHand : b.Parts_lHand;
    const char* part = left ? "Hands_L" : "Hands_R";
    // The front view has two layers per hand, the back view one; both front calls share side twin
    // 0.
    draw(near, 1, part, 0);
    draw(near, 0, part, 0);
    draw(behind, 0, part, 0);
    return;
  }
  static const char* const kLegs[2][3] = {{"leg left 1", "leg left 2", "leg left 3"},
                                          {"leg right 1", "leg right 2", "leg right 3"}};
  for (int side = 0; side < 2; ++side)
    for (int k = 0; k < 3; ++k) {
      if (_partName != kLegs[side][k]) continue;
      if (kind != 1) return;
      // The same mirroring as for the hands. "leg right 2" in the front view has side 1 and k 1,
      // so left is false: holder 1 of the front's right leg, of the back's left leg and of the
      // side's right leg are painted.
      const bool left = (side == 0) == front;
      const char* part = left ? "Legs_L" : "Legs_R";
      draw(left ? f.Parts_lLeg : f.Parts_rLeg, static_cast<size_t>(k), part, k);
      draw(left ? b.Parts_rLeg : b.Parts_lLeg, static_cast<size_t>(k), part, k);
      return;
    }
}

void TextureMaker::TapPart(const std::string& _partName, int part, float v0, float v1) {
  EditSession* m = session.Get();
  // The mask is consulted only when the tap would really paint. Otherwise the tap goes straight to
  // ClickPart, which ignores it for the other tools or asks for a texture, so the user doesn't get
  // the wrong message.
  const bool paints = (!m || m->numberTypeEditor == 0) && textureSelected && temp_DrawMode != DrawMode::SIDE;
  if (paints && !Extensions::MaskCoversShownFace(maskTexture, part, temp_DrawMode == DrawMode::BACK, v0, v1)) {
    Log::Info("Not part of this design: " + _partName);
    if (Messages* ms = messages.Get()) ms->Show("Not part of this design", "Не входит в этот дизайн");
    return;
  }
  ClickPart(_partName);
}

// Puts textureSelected on layer `obj` and on the side view's layer for the same part. The name
// picks the side list, by its first letter for hands or legs and its last for left or right; an
// unknown name returns before anything changes.
void TextureMaker::DrawPart(GameObject* obj, const std::string& _partName, int index, bool isAdditionalSide) {
  if (!obj) return;
  GameObject* twin = nullptr;
  RawImage* image = nullptr;
  RawImage* twinImage = nullptr;
  if (_partName == "Body") {
    image = TorsoImage(obj);
    if (isAdditionalSide) {
      twin = PaintLayer(charOptionsSide.PartAdditional, 1);
    } else {
      Log::Info(std::to_string(index));
      // The side view has just two torso layers, upper (0) and lower (1), so a nonzero index means
      // the lower one.
      twin = PaintLayer(charOptionsSide.PartsBody, index != 0 ? 1 : 0);
    }
    twinImage = TorsoImage(twin);
  } else if (_partName == "Hands_L" || _partName == "Hands_R" || _partName == "Legs_L" || _partName == "Legs_R") {
    image = LimbImage(obj);
    const bool hands = _partName[0] == 'H';
    const bool left = _partName.back() == 'L';
    const CharOptions& s = charOptionsSide;
    const auto& list = hands ? (left ? s.Parts_lHand : s.Parts_rHand) : (left ? s.Parts_lLeg : s.Parts_rLeg);
    twin = PaintLayer(list, hands ? 0 : static_cast<size_t>(index));  // a negative index finds no twin
    twinImage = LimbImage(twin);
  } else {
    return;
  }
  // Hidden first, so that showing it again restarts the "open" pop.
  obj->SetActive(false);
  if (image) image->texture = textureSelected;
  if (twin) {
    if (twinImage) twinImage->texture = textureSelected;
    // The twin is only switched on, without the hide and the "open" animation that `obj` gets.
    twin->SetActive(true);
  }
  obj->SetActive(true);
  if (Animator* a = obj->GetComponent<Animator>()) a->Play("open");
}

// Makes `selTexture` the current paint and moves the selection mark among the cells under
// `_parent`. An uploaded picture belongs to no cell, so it only clears the catalogue's mark; for
// others a null `_parent` changes nothing.
void TextureMaker::SelectTexture(const TexturePtr& selTexture, std::optional<int> number, GameObject* _parent,
                                 bool isUploadedTexture) {
  Content_Loader* cl = cLoader.Get();
  if (isUploadedTexture) {
    // The open group's textures lose their mark, shown or not.
    if (cl) cl->MarkTexture(std::nullopt);
    textureSelected = selTexture;
    return;
  }
  if (!_parent) return;
  // The catalogue's texture list keeps the mark for cells it has not shown yet.
  if (cl && _parent == cl->parentTextures.Get()) cl->MarkTexture(number);
  for (int i = 0; i < _parent->childCount(); ++i) {
    GameObject* child = _parent->GetChild(i);
    // Hidden cells are passed over: their mark stays as it is, and a number found only on a hidden
    // cell does not change the paint.
    if (!child->activeSelf()) continue;
    CaseObj* co = child->GetComponent<CaseObj>();
    if (number && co && co->NumberCase == *number) {
      co->isSelected = true;
      textureSelected = selTexture;
      continue;
    }
    // Without a number each shown cell loses its mark and the texture is taken as it is; with no
    // shown cell the paint stays unchanged.
    if (!number) textureSelected = selTexture;
    if (co) co->isSelected = false;
  }
}

void TextureMaker::SelectColor(Color _color) {
  // A new texture for each colour: painted layers hold the texture itself, so refilling a shared
  // one would recolour parts painted earlier. Its memory starts uninitialized, so all 10,000
  // pixels have to be written before Apply.
  auto tex = Texture::CreateUninitialized(100, 100);
  const Color32 c = _color.ToColor32();
  Color32* px = tex->Data();
  for (int i = 0; i < 100 * 100; ++i) px[i] = c;
  tex->Apply();
  textureSelected = tex;
}

// Shows a wrapper from a list where entry 1 is the front and entry 2 the back. `isClear` wins over
// whatever list is passed; a list shorter than 3 leaves the current wrapper in place.
void TextureMaker::SelectWripper(const std::vector<TexturePtr>& wrappers, bool isClear) {
  RawImage* layer = WrapperImages.Get();
  if (isClear) {
    textureWrapper.clear();
    if (layer) {
      layer->texture = nullptr;
      layer->color = Extensions::SetAlpha(layer->color, 0);
    }
    return;
  }
  if (wrappers.size() < 3) return;  // no front and back to show
  textureWrapper = wrappers;
  if (layer) {
    layer->texture = wrappers[temp_DrawMode == DrawMode::FRONT ? 1 : 2];
    // Restores full opacity, which clearing the wrapper had set to 0, and leaves the image
    // untinted.
    layer->color = Color(1, 1, 1, 1);
  }
}

// Returns the editor to an empty design. Paint layers are mostly just hidden, as DrawPart gives
// them a new texture before showing them again; the template sticker is kept.
void TextureMaker::ClearCanvasTexture() {
  auto hideLayers = [](const std::vector<Ref<GameObject>>& list) {
    for (size_t i = 0; i < list.size(); ++i) SetActive(PaintLayer(list, i), false);
  };
  for (CharOptions* v : {&charOptionsFront, &charOptionsBack, &charOptionsSide})
    for (auto* list : {&v->PartsBody, &v->Parts_lHand, &v->Parts_rHand, &v->Parts_lLeg, &v->Parts_rLeg}) hideLayers(*list);
  hideLayers(charOptionsFront.PartAdditional);
  hideLayers(charOptionsBack.PartAdditional);
  // The side view shows the extra torso areas only for the kind that has them.
  for (const auto& holder : charOptionsSide.PartAdditional) SetActive(holder, false);

  // These three front layers, the torso from above and the second layer of each hand, also lose
  // their texture, not only their visibility.
  if (RawImage* img = TorsoImage(PaintLayer(charOptionsFront.PartsBody, 2))) img->texture = nullptr;
  if (RawImage* img = LimbImage(PaintLayer(charOptionsFront.Parts_lHand, 1))) img->texture = nullptr;
  if (RawImage* img = LimbImage(PaintLayer(charOptionsFront.Parts_rHand, 1))) img->texture = nullptr;

  EditSession* m = session.Get();
  auto destroyChildren = [](GameObject* parent) {
    if (!parent) return;
    // Counting down keeps the indices still to come valid, even if a destroyed child leaves the
    // list at once.
    for (int i = parent->childCount() - 1; i >= 0; --i) Object::Destroy(parent->GetChild(i));
  };
  // Released stickers sit under the session's part parents and their copies under the six
  // render-scene lists, so both sets have to be emptied.
  if (m)
    for (const auto& parent : m->stickerParents) destroyChildren(parent.Get());
  for (auto* list : {&stickerObjectInRenderTextureFront, &stickerObjectInRenderTextureBack,
                     &stickerObjectInRenderTextureSide, &stickerObjectInRenderTextureFrontBelts,
                     &stickerObjectInRenderTextureBackBelts, &stickerObjectInRenderTextureSideBelts})
    for (const auto& parent : *list) destroyChildren(parent.Get());
  AllStickersObject.clear();

  // The back view shows belts on its own layers too.
  for (const auto* o : {&charOptionsFront, &charOptionsBack})
    for (const auto& belt : o->CharRawImageBelts_UI)
      if (RawImage* img = belt.Get()) img->texture = Texture::Create(128, 128);  // starts transparent black

  if (m) {
    // The whole object is switched off here, whereas the _DrawMode setter touches only the image's
    // sprite and enabled flag, so a change of view does not show it again.
    if (Image* preview = m->bodyPreviewMask.Get()) preview->gameObject()->SetActive(false);
    for (auto* list : {&m->legsPreviewMask, &m->handsPreviewMask})
      for (const auto& img : *list)
        if (Image* i = img.Get()) i->gameObject()->SetActive(false);
  }

  // Every sticker after the template one goes the way the delete control takes it.
  if (GameObject* parent = selectedStickerParent.Get())
    for (int i = parent->childCount() - 1; i >= 1; --i) {
      GameObject* sticker = parent->GetChild(i);
      std::erase_if(AllStickersObject, [sticker](const Ref<GameObject>& s) { return s.Get() == sticker; });
      if (m) m->BorderVisibleManager(true);
      Object::Destroy(sticker);
    }

  if (RawImage* layer = WrapperImages.Get()) {
    layer->texture = nullptr;
    layer->color = Color(1, 1, 1, 0);
  }
}

void TextureMaker::ClearMeshIntoTexure() {
  // Unset materials are skipped; the others get the shared clear texture in place of the design.
  for (const auto& m : {MaterialBody, MaterialLegs, MaterialHands})
    if (m) m->SetTexture("_MainTex", clearTexture);
}

void TextureMaker::TextureLoadProgress(bool isActive) {
  GameObject* w = waitPanel.Get();
  // Called each frame, so the panel is touched only when its state really differs.
  if (w && w->activeSelf() != isActive) w->SetActive(isActive);
}

void TextureMaker::Update() {
  StickerObjManager();
  // The overlay stays up while a save runs (its build and the gallery write span frames) and
  // while the gallery picker is busy (open, or loading the picture chosen).
  TextureLoadProgress(IsSaving() || Gallery::Instance().IsMediaPickerBusy());
  PropertiesStickerButtonActiveManager();
  GameObject* toggle = ChangeModeButton.Get();
  EditSession* m = session.Get();
  if (!toggle || !m) return;
  // Shirt (0) and pants (1) have the mode button; the T-shirt (2) does not.
  const bool show = m->NumberCategory < 2;
  if (toggle->activeSelf() != show) toggle->SetActive(show);
}

void TextureMaker::DumpFields(DumpWriter& w) const {
  w.Field("hasSession", static_cast<bool>(session));
  w.Field("hasContentLoader", static_cast<bool>(cLoader));
  w.Field("_DrawMode", DrawModeName(temp_DrawMode));
  w.Field("hasPaint", static_cast<bool>(textureSelected));
  w.Field("hasWrapper", !textureWrapper.empty());
  // Any mode other than STICKER is written as "TEXTURE".
  w.Field("pickImageMode", pickImageMode == PickImageMode::STICKER ? "STICKER" : "TEXTURE");
}

}  // namespace tailor
