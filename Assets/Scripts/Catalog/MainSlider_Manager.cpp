/*
 * Sizes its own rectangle to the selected content and passes the buttons row's y to an animator
 * each frame. Awake collects the rectangle, its starting height and the animator that the other
 * methods use; where a reference is missing they do nothing. Update does not resize, so a new
 * selection changes the height only once ResizeHeight is called.
 */
#include "Scripts/Catalog/MainSlider_Manager.h"

#include <cmath>

#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Animator.h"

namespace tailor {

void MainSlider_Manager::Awake() {
  rectTransform = Component::rectTransform();
  if (RectTransform* rt = rectTransform.Get()) startSizeY = rt->rect().height;
  if (GameObject* p = gameObject()->parent()) anim = p->GetComponent<Animator>();
}

void MainSlider_Manager::Update() {
  Animator* a = anim.Get();
  RectTransform* b = buttonsTransform.Get();
  if (a && b) a->SetFloat("pos slider", b->position().y);
}

void MainSlider_Manager::ResizeHeight() {
  RectTransform* own = rectTransform.Get();
  RectTransform* content = ChildContainerSelected.Get();
  if (!own || !content) return;
  GameObject* parent = content->gameObject()->parent();
  if (!parent || !parent->transform()) return;
  // The laid-out local position (a rectangle's place comes from its anchors).
  const float y = parent->transform()->LocalMatrix().m[1][3];
  const float h = content->rect().height;
  // startSizeY cancels out: with 600, h = 900 and y = -150 this is 600 + 900 - (600 - 150) = 1050,
  // which is 900 + 150.
  const float height = startSizeY + h - (startSizeY - std::fabs(y));
  if (std::isfinite(height)) own->SetHeight(height);
}

void MainSlider_Manager::DumpFields(DumpWriter& w) const { w.Field("startSizeY", startSizeY); }

}  // namespace tailor
