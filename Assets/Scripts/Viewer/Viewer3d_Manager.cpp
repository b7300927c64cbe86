/*
 * Shows one avatar model at a time and turns it as the pointer drags. ButtonSwither makes a model
 * active and stores it in TargetModel; RotateModel, run from Update, turns that model while
 * ModelRotateIsReady is set. The wasDown_ and oldMousePos fields carry the pointer's state from
 * one frame to the next, so RotateModel expects to run once a frame.
 */
#include "Scripts/Viewer/Viewer3d_Manager.h"

#include <cmath>
#include <string>

#include "Scripts/Viewer/PoseAnimator.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Camera.h"

namespace tailor {

namespace {
constexpr const char* kStandardModel = "Roblox standart char";

// The animator is looked up on the model's first child, not on the model; null, which callers
// skip, when there is no child or no PoseAnimator on it.
PoseAnimator* ControllerOf(GameObject* model) {
  if (!model || model->childCount() == 0) return nullptr;
  return model->GetChild(0)->GetComponent<PoseAnimator>();
}
}  // namespace

void Viewer3d_Manager::Awake() {
  // Gives drags a target before any button has been pressed; active states are left alone.
  if (!models.empty()) TargetModel = models[0];
}

void Viewer3d_Manager::Update() { RotateModel(); }

void Viewer3d_Manager::ButtonSwither(int num) {
  // Checked before anything changes, so a bad index keeps the shown model and the marks.
  if (num < 0 || num >= static_cast<int>(models.size())) {
    Log::Error("Viewer3d_Manager: no model " + std::to_string(num));
    return;
  }
  for (const Ref<GameObject>& b : buttons)
    if (b && b->childCount() > 0) b->GetChild(0)->SetActive(false);
  // The button list may be shorter than the model list; such a model is still shown, without a
  // mark.
  if (num < static_cast<int>(buttons.size()))
    if (GameObject* b = buttons[static_cast<size_t>(num)].Get(); b && b->childCount() > 0) b->GetChild(0)->SetActive(true);
  for (const Ref<GameObject>& m : models) {
    if (!m) continue;
    m->SetActive(false);
    m->transform()->SetLocalEulerAngles({0, 0, 0});
    if (m->name != kStandardModel)
      if (PoseAnimator* a = ControllerOf(m.Get())) a->Play("null");
  }
  GameObject* chosen = models[static_cast<size_t>(num)].Get();
  if (!chosen) return;
  chosen->SetActive(true);
  TargetModel = chosen;
  if (num != 0)
    if (PoseAnimator* a = ControllerOf(chosen)) {
      a->Play("Walk");
      a->Play("Move pos");
    }
}

Vector2 Viewer3d_Manager::ScreenToWorld(Vector2 screen) const {
  const Camera* cam = camera2D.Get();
  const float size = cam && cam->orthographicSize > 0 && std::isfinite(cam->orthographicSize) ? cam->orthographicSize : 9.6f;
  const float h = Screen::height() > 0 ? static_cast<float>(Screen::height()) : 1920.0f;
  // With the fallbacks of 9.6 and 1920 pixels, 19.2 / 1920 gives 0.01 units per pixel.
  const float perPixel = 2 * size / h;
  // Centred on the screen, as the camera is on the canvas.
  return {(screen.x - 0.5f * static_cast<float>(Screen::width())) * perPixel, (screen.y - 0.5f * h) * perPixel};
}

void Viewer3d_Manager::RotateModel() {
  const bool down = Input::pointerDown;
  const bool pressed = down && !wasDown_, released = !down && wasDown_;
  wasDown_ = down;
  if (!ModelRotateIsReady) return;
  const Vector2 pos = ScreenToWorld(Input::mousePosition);
  if (pressed) {
    oldMousePos = pos;  // no turn in the press frame, so a new touch never makes the model jump
    return;
  }
  if (down) {
    const float dt = Time::deltaTime > 0 ? Time::deltaTime : 1.0f / 60.0f;
    // At 0.01 units per pixel, 10 pixels in 1/60 s is 0.1 units, a speed of 6, and so a turn of 6
    // degrees.
    mouseSpeed = (pos - oldMousePos) / dt;
    const Vector2 moved = pos - oldMousePos;
    oldMousePos = pos;
    // Compares squared lengths: a move under 0.00001 units leaves the rotation untouched, tilt
    // included.
    if (moved.x * moved.x + moved.y * moved.y < 1e-10f) return;
    GameObject* target = TargetModel.Get();
    if (!target) return;
    // fmod keeps the sign, so -30 becomes 330 below.
    float yaw = std::fmod(target->transform()->localEulerAngles().y, 360.0f);
    if (yaw < 0) yaw += 360.0f;
    // A drag to the right carries the avatar's near side to the right: a turn by the speed's
    // degrees, positive about +y in this engine's right-handed turns. Any tilt goes.
    target->transform()->SetLocalEulerAngles({0, yaw + mouseSpeed.x, 0});
  } else if (released) {
    mouseSpeed = {};
    oldMousePos = {};
  }
}

// Hidden models are reset too.
void Viewer3d_Manager::AllModelRotateIdentity() {
  for (const Ref<GameObject>& m : models)
    if (m) m->transform()->SetLocalEulerAngles({0, 0, 0});
}

void Viewer3d_Manager::SwitchLightMode() {
  if (Animator* a = anim.Get()) a->SetBool("dark", !a->GetBool("dark"));
}

void Viewer3d_Manager::DumpFields(DumpWriter& w) const {
  w.Field("models", static_cast<int>(models.size()));
  w.Field("ModelRotateIsReady", ModelRotateIsReady);
  w.Field("TargetModel", TargetModel ? TargetModel->name : std::string());
}

}  // namespace tailor
