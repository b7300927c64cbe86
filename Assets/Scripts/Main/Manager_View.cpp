// The switch between the 2D editor and the 3D preview.
#include "Scripts/Editor/EditSession.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/Manager.h"
#include "Scripts/Viewer/Viewer3d_Manager.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Camera3D.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Camera.h"

namespace tailor {

namespace {

void Show(GameObject* go, bool active) {
  if (go) go->SetActive(active);
}

void Play(Animator* a, const char* state) {
  if (a) a->Play(state);
}

// Exactly one of the two cameras is on.
void UseCameras(Camera* camera2D, Camera3D* camera3D, bool preview) {
  if (camera2D) camera2D->SetEnabled(!preview);
  if (camera3D) camera3D->SetEnabled(preview);
}

}  // namespace

void Manager::ViewModel() {
  // The wait overlay takes taps only once the build has started; a second tap before that, or
  // Back during the switch, would interleave two switches.
  if (viewSwitching_) return;
  viewSwitching_ = true;
  StartCoroutine(ViewModelRoutine());
}

void Manager::On2dView() {
  if (viewSwitching_) return;
  viewSwitching_ = true;
  StartCoroutine(On2dViewRoutine());
}

Coroutine Manager::ViewModelRoutine() {
  Play(BlackPanel_MainCanvas.Get(), "close");
  // A selected sticker is released first, so that its copy is in the part renders the build reads.
  if (TextureMaker* t = tMaker.Get()) t->UnselectedStickers(nullptr);
  if (TextureMaker* t = tMaker.Get()) co_await t->CreateTexture(session ? session->NumberCategory : 0, false);
  if (Viewer3d_Manager* v = viewManager.Get()) v->AllModelRotateIdentity();
  UseCameras(_camera2D.Get(), _camera3D.Get(), true);
  Show(mainCanvas.Get(), false);
  Show(bgCanvas.Get(), true);
  if (Animator* fade = BlackPanel_3DViewCanvas.Get()) Show(fade->gameObject(), true);
  if (Viewer3d_Manager* v = viewManager.Get()) v->ModelRotateIsReady = true;
  if (TextureMaker* t = tMaker.Get())
    if (EditSession* s = session.Get()) s->ShadowEffectManager.SetTextureFromParts(t->_DrawMode() == DrawMode::BACK);
  viewSwitching_ = false;
}

Coroutine Manager::On2dViewRoutine() {
  Play(BlackPanel_3DViewCanvas.Get(), "close");
  co_await Seconds(0.2f);
  if (Viewer3d_Manager* v = viewManager.Get()) v->ButtonSwither(0);
  Show(bgCanvas.Get(), false);
  Show(mainCanvas.Get(), true);
  if (Animator* fade = BlackPanel_3DViewCanvas.Get()) Show(fade->gameObject(), false);
  UseCameras(_camera2D.Get(), _camera3D.Get(), false);
  Play(BlackPanel_MainCanvas.Get(), "open");
  if (Viewer3d_Manager* v = viewManager.Get()) v->ModelRotateIsReady = false;
  viewSwitching_ = false;
}

}  // namespace tailor
