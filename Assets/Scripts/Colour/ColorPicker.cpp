/*
 * Each frame a changed slider value recolours the square, a held handle has its colour read again,
 * and the resulting target goes to the swatch. Applying the colour is a separate path: release and
 * "Done" both go through ApplySwatch to the cell that Start looked up.
 */
#include "Scripts/Colour/ColorPicker.h"

#include "Scripts/Common/CaseObj.h"
#include "Scripts/Colour/GradientSlider_Manager.h"
#include "Scripts/Colour/PalitSlider_Manager.h"
#include "Scripts/Common/Extensions.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace tailor {

void ColorPicker::Start() {
  anim = GetComponent<Animator>();
  if (GradientSlider_Manager* g = _gradientSlider_Manager.Get()) g->Init();
  GameObject* swatch = ColorUI_in_Colors ? ColorUI_in_Colors->gameObject() : nullptr;
  GameObject* cell = swatch ? swatch->parent() : nullptr;
  caseColorUI = cell ? cell->GetComponent<CaseObj>() : nullptr;
}

void ColorPicker::Update() {
  Slider* s = sliderValue.Get();
  GradientSlider_Manager* g = _gradientSlider_Manager.Get();
  // The raw value is compared but the truncated one picks the column: moving from 41.2 to 41.7
  // updates the material again, with column 41 both times.
  if (s && g && _tempSlider != s->value()) {
    if (PalitSlider_Manager* p = _palitSlider_Manager.Get())
      g->UpdateMaterial(p->GetColorPalit(static_cast<int>(s->value())));
    _tempSlider = s->value();
  }
  if (isHandleTransform() && g) g->SetColorFromHandle(false);
  // Runs last, so the swatch sees what the slider and handle steps changed in this frame.
  Buttons("Update");
}

void ColorPicker::isHandleTransform(bool value) {
  isHandleTransform_temp = value;
  if (GradientSlider_Manager* g = _gradientSlider_Manager.Get()) g->ActivateDropObj(value);
  if (!value) ApplySwatch();
}

// The flag is cleared first, so the cell does not count as already selected when SelectCase runs.
void ColorPicker::ApplySwatch() {
  if (CaseObj* c = caseColorUI.Get()) {
    c->isSelected = false;
    c->SelectCase(false);
  }
}

void ColorPicker::TouchPanel(bool isTouch) {
  isHandleTransform(isTouch);
  // The reload form applies the colour even though the cell is selected by now.
  if (!isTouch)
    if (CaseObj* c = caseColorUI.Get()) c->SelectCase(true);
}

void ColorPicker::Buttons(const std::string& name) {
  const GradientSlider_Manager* g = _gradientSlider_Manager.Get();
  const Color target = g ? g->GetColorTarget() : oldColor;
  if (name == "Update") {
    const float dr = target.r - oldColor.r, dg = target.g - oldColor.g, db = target.b - oldColor.b,
                da = target.a - oldColor.a;
    // A squared distance: one 8-bit step in a channel, 1/255, gives about 1.5e-5 and passes.
    // Without a gradient manager the target equals oldColor, so nothing is written.
    if (dr * dr + dg * dg + db * db + da * da >= 1e-10f) {
      if (Image* i = ColorUI_in_Colors.Get()) i->color = target;
      oldColor = target;
    }
  } else if (name == "Done") {
    // Written without the threshold, so even a tiny difference reaches the swatch before the cell
    // is applied.
    if (Image* i = ColorUI_in_Colors.Get()) i->color = target;
    ApplySwatch();
    Buttons("Cancel");
  } else if (name == "Cancel") {
    if (Animator* a = anim.Get()) a->Play("close");
    // IsOpen turns false at once, while the object stays active until the delayed coroutine hides
    // it.
    closing_ = true;
    StartCoroutine(Extensions::SetActiveDelay(gameObject(), false, 0.3f));
  }
}

void ColorPicker::Open() {
  GameObject* go = gameObject();
  if (!go) return;
  StopAllCoroutines();  // a close still under way must not hide the window again
  closing_ = false;
  go->SetActive(true);
  // Before Start has run anim may be empty, so the animator is then looked up here.
  if (Animator* a = anim ? anim.Get() : GetComponent<Animator>()) a->Play("open");
}

void ColorPicker::DumpFields(DumpWriter& w) const {
  w.Field("_tempSlider", _tempSlider);
  w.Field("isHandleTransform", isHandleTransform_temp);
  w.Field("oldColor", oldColor);
}

}  // namespace tailor
