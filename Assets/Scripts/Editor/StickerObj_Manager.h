#pragma once
// The component on each sticker object: its selection, movement, turn and scale, and its
// release onto the avatar part nearest to where it was dropped, where a plain copy of it joins
// that part's layer of the render scene.
//
// The sticker object: the root is the touch area (a clear image); child 0 the picture; child 1
// the selection frame (the frame image and the handles). Handle 0 is the corner handle that
// turns and scales.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/graphics/Sprite.h"

namespace tailor {

enum class DrawMode;
class EditSession;
class Image;
class TextureMaker;

class StickerObj_Manager : public Component {
  TAILOR_COMPONENT(StickerObj_Manager)
 public:
  void Awake() override;
  void OnEnable() override;
  void DumpFields(DumpWriter& w) const override;

  // Bound to the touch events of the sticker and of its corner handle.
  void SelectSticker();
  void StickerMovement();
  void StickerRotateAndScale();
  void DropSticker();
  // The frame's delete and confirm controls.
  void DeleteSticker();
  void ConfimSticker();

  void UnselectSticker();
  // A released sticker takes touches only in the view it was released in.
  void ModeAndVisibleManager();
  void InsertSpriteBelt(SpritePtr _tempSprite);
  SpritePtr GetBeltSrite() const { return tempSpriteBelt; }
  // A copy of the sticker under `parent` in the render scene's units (plain copies only here).
  GameObject* SpawnedSprite(GameObject* parent, bool isBelts, DrawMode mode);
  // Handles keep their size and stay upright whatever the sticker's scale and turn.
  void ScaleHandles();

  // The editor's 2D camera: one world unit is 100 canvas units, centred on the screen.
  Vector2 ScreenToWorld(Vector2 screen) const;
  Vector2 WorldPosition(const GameObject* go) const;
  void SetWorldPosition(Vector2 world);

  // The layout's scale rule for a handle `d` world units from the sticker's centre: the sticker's
  // scale and the frame's pixels-per-unit multiplier.
  static std::pair<float, float> ScaleForDistance(float d, bool phoneLayout);
  static bool IsPhoneLayout();

  DrawMode _DrawMode{};
  Ref<Image> _border;
  std::vector<Ref<GameObject>> _handlers;
  Vector2 selectPos;
  Vector3 delta;
  // Set on the template by the scene; every sticker cloned from it keeps them.
  Ref<TextureMaker> tMaker;
  Ref<EditSession> session;
  Ref<GameObject> renderTextureStickerObj;
  Ref<GameObject> renderTextureStickerObjBeltBack, renderTextureStickerObjBeltSide;
  Ref<GameObject> originParent;
  SpritePtr tempSpriteBelt;
  int numberSticker = 0;
  bool isActive = false;
  bool isStartDrag = false;
  int selectedPartNumber = 0;
  std::vector<float> allDist;

 private:
  void FindCompanions();
  // The part (index of the outlines) that may take this kind's stickers nearest to the screen
  // point `screen`; -1 without parts. Fills `allDist`.
  int NearestPart(Vector2 screen);
  // Moves the sticker onto its part's area when its centre is off it.
  void KeepOnPart();
  // Before a release: the part it lies on (or the nearest) when it is off its own, and onto it.
  void SettleOnPart();
  // Moves the sticker under `parent` as its last child, keeping where it is on screen.
  void MoveKeepingPlace(GameObject* parent);
};

}  // namespace tailor
