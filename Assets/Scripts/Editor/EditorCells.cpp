/*
 * Fills a shared action table with one closure per cell type, so that a tap on an editor cell
 * reaches the painter. A handler turns its cell into what the painter takes: a texture, a sticker
 * picture, six wrapper faces or a colour. Texture and sticker cells that belong to a catalogue
 * grid first ask the loader for the full picture, and keep the cell's own one if none comes.
 * Stickers and shapes share one path: a guard against a repeated tap, the placing, then a note on
 * the cell of what was placed. Wrapper and colour handlers also keep the cells' selection marks in
 * step with the choice.
 */
#include "Scripts/Editor/EditorCells.h"

#include <array>

#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Colour/ColorShape_Manager.h"
#include "Scripts/Colour/ColourCells.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Common/Children.h"
#include "Scripts/Editor/StickerObj_Manager.h"
#include "Scripts/Editor/TextureMaker.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RecyclingGrid.h"

namespace tailor {

void EditorCells::Fill(CellActions& actions, TextureMaker& maker, Content_Loader& loader) {
  // The closures are stored in the table and run after this call has ended, so they capture
  // handles by value and look the object up at each tap, instead of capturing the reference
  // parameters.
  Ref<TextureMaker> tm(&maker);
  Ref<Content_Loader> cl(&loader);

  actions.placeSticker = [tm](SpritePtr picture, int number, SpritePtr belt) -> GameObject* {
    TextureMaker* t = tm.Get();
    if (!t) return nullptr;
    // Starts as null and is passed on for the painter to fill in, so the caller gets null when
    // nothing was assigned.
    GameObject* placed = nullptr;
    t->SelectSticker(picture, {0, 0}, number, placed, belt);
    return placed;
  };
  // The sticker must not be null here. An object without a StickerObj_Manager counts as touched.
  actions.stickerUntouched = [](const GameObject* sticker) {
    const StickerObj_Manager* sm = sticker->GetComponent<StickerObj_Manager>();
    return sm && sm->isActive;
  };

  actions.Set(TypeCase::TEXTURE, {[tm, cl](CaseObj& cell, bool) {
                TextureMaker* t = tm.Get();
                if (!t) return;
                // A catalogue cell shows its texture at the cell's size: the paint is the whole.
                TexturePtr paint = cell.PictureTexture();
                // The full texture is used only if the cell shows something, is an item of the
                // texture grid (ItemOf gives 0 or more) and the loader returns a picture. A cell
                // of this type outside the grid keeps its own texture.
                if (Content_Loader* l = cl.Get(); l && paint)
                  if (const RecyclingGrid* list = l->TextureGrid(); list && list->ItemOf(cell.gameObject()) >= 0)
                    if (TexturePtr full = l->TexturePicture(cell.NumberGroup, cell.NumberCase)) paint = std::move(full);
                t->SelectTexture(paint, cell.NumberCase, cell.gameObject()->parent(), false);
              }});
  actions.Set(TypeCase::SET_UPLOAD_TEXTURE, {[tm](CaseObj& cell, bool) {
                // An uploaded picture goes in just as the cell shows it, with -1 where a catalogue
                // cell passes its number.
                if (TextureMaker* t = tm.Get()) t->SelectTexture(cell.PictureTexture(), -1, cell.gameObject()->parent(), false);
              }});
  actions.Set(TypeCase::UPLOAD_TEXTURE, {[tm](CaseObj&, bool) {
                if (TextureMaker* t = tm.Get()) t->PickOtherImage(0);
              }});
  actions.Set(TypeCase::STICKER, {[tm, cl](CaseObj& cell, bool) {
                TextureMaker* t = tm.Get();
                if (!t || cell.StickerJustPlaced()) return;
                // A catalogue cell shows its sticker at the cell's size: the sticker is placed
                // at its own. A cell that shows nothing passes on what it shows.
                SpritePtr picture = cell.PictureSprite();
                // Both the texture and the sprite's rectangle need an area. A rectangle 0 wide,
                // for instance, makes this false, and the catalogue lookup below is skipped.
                const bool shown = picture && picture->texture && picture->texture->Width() > 0 &&
                                   picture->texture->Height() > 0 && picture->rect.width > 0 && picture->rect.height > 0;
                if (const Content_Loader* l = cl.Get(); l && shown)
                  if (const RecyclingGrid* list = l->StickerGrid(cell.NumberGroup); list && list->ItemOf(cell.gameObject()) >= 0)
                    if (SpritePtr full = l->StickerPicture(cell.NumberGroup, cell.NumberCase)) picture = std::move(full);
                // A cell whose picture did not load still goes to the painter, which answers with a message.
                // The tablet layout is told by its scene, as the layouts are one builder with two tables.
                const Scene* scene = SceneManager::GetActiveScene();
                // With no active scene the sticker gets the plain scale of 1.
                const float s = scene && scene->name() == "Scene_IPad" ? 1.2f : 1.0f;
                GameObject* placed = nullptr;
                t->SelectSticker(picture, {0, 0}, cell.NumberCase, placed, cell.beltSprite, std::nullopt, Vector2{s, s});
                cell.NotePlaced(placed);
              }});
  actions.Set(TypeCase::WRAPPER, {[tm, cl](CaseObj& cell, bool) {
                Content_Loader* l = cl.Get();
                if (cell.isSelected || !l) return;
                // Has to run before the tapped cell is marked at the end, or it would clear that
                // mark too.
                l->UnselectAllWrapperCases();
                // Held together, so the sheet is read once and the faces are cut from it.
                std::array<TexturePtr, 6> pictures;
                // The order is the one in which the painter receives the faces, and the spaces
                // belong to the names: code name "x" gives "xFront" at index 1 and "xUp Side" at
                // index 5.
                const char* suffixes[6] = {"", "Front", "Back", "L Side", "R Side", "Up Side"};
                bool complete = true;
                for (size_t k = 0; k < pictures.size(); ++k) {
                  pictures[k] = l->GetWrapperSprite(cell._codeName + suffixes[k]);
                  // One miss keeps this false for good, but the loop goes on, so the remaining
                  // faces are still requested. The wrapper is laid with all six pictures or not at
                  // all.
                  complete = pictures[k] != nullptr && complete;
                }
                if (!complete) return;  // the catalogue logged the missing picture
                if (TextureMaker* t = tm.Get()) t->SelectWripper({pictures.begin(), pictures.end()}, false);
                cell.isSelected = true;
              }});
  // Shown selected exactly while no wrapper is shown; without a wrapper layer none ever is.
  actions.Set(TypeCase::UNSELECT_ALL_WRAPPER, {[tm, cl](CaseObj&, bool) {
                                                 if (Content_Loader* l = cl.Get()) l->UnselectAllWrapperCases();
                                                 // An empty list with true takes the wrapper off; a
                                                 // chosen wrapper passes its pictures with false.
                                                 if (TextureMaker* t = tm.Get()) t->SelectWripper({}, true);
                                               },
                                               nullptr, [tm](const CaseObj&) {
                                                 // Read from the painter's layer at each query rather
                                                 // than from a stored flag. A missing painter, layer
                                                 // or texture each gives true.
                                                 const TextureMaker* t = tm.Get();
                                                 const RawImage* layer = t ? t->WrapperImages.Get() : nullptr;
                                                 return !(layer && layer->texture);
                                               }});
  actions.Set(TypeCase::COLOR, {[tm](CaseObj& cell, bool isRealod) {
                // A selected cell ignores a further tap, but a call with the second argument true
                // sends its colour to the painter again.
                if (cell.isSelected && !isRealod) return;
                GameObject* go = cell.gameObject();
                if (TextureMaker* t = tm.Get())
                  if (Image* img = ChildImage(go, 1)) t->SelectColor(img->color);
                SetChildActive(go, 0, true);
                cell.isSelected = true;
                // Makes the choice exclusive among the cells under one parent: child 0 is the
                // mark, shown on the chosen cell and hidden on the others.
                if (GameObject* parent = go->parent())
                  for (int i = 0; i < parent->childCount(); ++i) {
                    GameObject* sibling = parent->GetChild(i);
                    // Without this skip the loop would undo the mark set just above.
                    if (sibling == go) continue;
                    CaseObj* co = sibling->GetComponent<CaseObj>();
                    // The selector cell is passed over, so its child 0 and its flag stay as they
                    // are.
                    if (co && co->CaseType == TypeCase::COLOR_SELECTOR) continue;
                    SetChildActive(sibling, 0, false);
                    if (co) co->isSelected = false;
                  }
              }});
  // A shape is a sticker: one per tap.
  actions.Set(TypeCase::SHAPE, {[tm](CaseObj& cell, bool) {
                ColorShape_Manager* shapes = ColourCells::ShapesOf(cell);
                TextureMaker* t = tm.Get();
                if (!shapes || !t || cell.StickerJustPlaced()) return;
                GameObject* placed = nullptr;
                t->SelectSticker(shapes->GetShapeSprite(cell.NumberCase), {0, 0}, cell.NumberCase, placed, nullptr);
                cell.NotePlaced(placed);
                // Colouring comes after placing because it needs the new sticker object.
                shapes->SetStickerColor(placed);
                // Hands the manager its own current colour, so this applies the colour again
                // rather than changing it.
                shapes->SetTargetColor(shapes->targetColor);
              }});
}

}  // namespace tailor
