/*
 * Swings a rig's joints by adding sine offsets to a recorded rest pose. Play picks a state for its
 * layer; Update advances each playing layer's clock, and Apply then poses the joints from those
 * clocks. Apply starts from rest on each call and lets the layers add up, so two layers may move
 * the same joint. The rest pose in rest_ is learned joint by joint, the first time a channel needs
 * one.
 */
#include "Scripts/Viewer/PoseAnimator.h"

#include <cmath>

#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace tailor {

namespace {
const std::string kNull = "null";
}

int PoseAnimator::Find(const std::string& name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

const PoseState* PoseAnimator::Playing(int layer) const {
  const int i = playing_[layer];
  // An index that no longer fits `states` counts as nothing playing. The layer itself is not
  // checked, so callers pass 0 to kLayers - 1.
  return i >= 0 && i < static_cast<int>(states.size()) ? &states[static_cast<size_t>(i)] : nullptr;
}

bool PoseAnimator::HasState(const std::string& name) const { return name == kNull || Find(name) >= 0; }

const std::string& PoseAnimator::CurrentState(int layer) const {
  if (layer < 0 || layer >= kLayers || !Playing(layer)) return kNull;
  return Playing(layer)->name;
}

void PoseAnimator::Play(const std::string& name) {
  if (name == kNull) {
    for (int l = 0; l < kLayers; ++l) playing_[l] = -1, time_[l] = 0;
    RestorePose();
    return;
  }
  const int index = Find(name);
  const PoseState* s = index >= 0 ? &states[static_cast<size_t>(index)] : nullptr;
  if (!s || s->layer < 0 || s->layer >= kLayers) {
    Log::Error("PoseAnimator: no state \"" + name + "\" on " + (gameObject() ? gameObject()->name : std::string()));
    return;
  }
  // The joints the layer's old state moved go back to rest before the new state takes over.
  playing_[s->layer] = -1;
  RestorePose();
  playing_[s->layer] = index;
  time_[s->layer] = 0;
  // RestorePose also reset the joints of the other layer, so the whole pose is rebuilt at once.
  Apply();
}

void PoseAnimator::Sample(float seconds) {
  for (int l = 0; l < kLayers; ++l) time_[l] = seconds;
  Apply();
}

void PoseAnimator::Update() {
  bool any = false;
  for (int l = 0; l < kLayers; ++l)
    if (const PoseState* s = Playing(l)) {
      // Kept within one period so that a long session loses no precision.
      time_[l] = std::fmod(time_[l] + Time::deltaTime, s->period > 0 ? s->period : 1.0f);
      any = true;
    }
  if (any) Apply();
}

// Only the joints go back; playing_ and time_ stay, so a later Update carries on from the same
// point.
void PoseAnimator::OnDisable() { RestorePose(); }

PoseAnimator::Rest* PoseAnimator::RestOf(const std::string& path) {
  for (auto& [p, r] : rest_)
    if (p == path) return &r;
  GameObject* go = gameObject();
  GameObject* joint = path.empty() ? go : (go ? go->Find(path) : nullptr);
  if (!joint || !joint->transform()) return nullptr;
  Transform* t = joint->transform();
  // Recorded before this animator first moves the joint. The push may move the vector's storage,
  // so a returned pointer holds only until the next RestOf call.
  rest_.push_back({path, Rest{Ref<Transform>(t), t->localEulerAngles(), t->localPosition()}});
  return &rest_.back().second;
}

void PoseAnimator::RestorePose() {
  for (auto& [p, r] : rest_) {
    if (!r.joint) continue;
    r.joint->SetLocalEulerAngles(r.euler);
    r.joint->SetLocalPosition(r.position);
  }
}

void PoseAnimator::Apply() {
  // Offsets are added to the joint's current values below, so without this reset they would pile
  // up from frame to frame.
  RestorePose();
  for (int l = 0; l < kLayers; ++l) {
    const PoseState* s = Playing(l);
    if (!s) continue;
    const float period = s->period > 0 ? s->period : 1.0f;
    for (const PoseChannel& c : s->channels) {
      Rest* r = RestOf(c.joint);
      if (!r || !r->joint) continue;
      // With period 2, phase 0.25, amplitude 30 and offset 5, time 0 gives sin(90°) = 1 and v =
      // 35. At time 1 the sine is -1, so v = -25, or 35 when rectified.
      const float wave = std::sin(2 * Mathf::PI * (time_[l] / period + c.phase));
      const float v = c.offset + c.amplitude * (c.rectified ? std::fabs(wave) : wave);
      Vector3 e = r->joint->localEulerAngles();
      Vector3 p = r->joint->localPosition();
      switch (c.property) {
        case PoseChannel::Property::RotationX: e.x += v; break;
        case PoseChannel::Property::RotationY: e.y += v; break;
        case PoseChannel::Property::RotationZ: e.z += v; break;
        case PoseChannel::Property::PositionY: p.y += v; break;
      }
      r->joint->SetLocalEulerAngles(e);
      r->joint->SetLocalPosition(p);
    }
  }
}

void PoseAnimator::DumpFields(DumpWriter& w) const {
  w.Field("layer0", CurrentState(0));
  w.Field("layer1", CurrentState(1));
}

}  // namespace tailor
