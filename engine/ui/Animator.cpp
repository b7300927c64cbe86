/*
 * Plays one named state at a time, turning a clock or a float parameter into a position from 0 to
 * 1 that is eased and written to the object's scale, group alpha or anchored position. Update
 * checks transitions first, then advances the clock, then has Apply work out the position and
 * Sample write the pose. Resting values are recorded once, before the first pose is written, so
 * that OnDisable can put back the ones that were touched. The current state is kept as a name and
 * looked up again on use, so changes to the state list leave no stale pointer behind.
 */
#include "engine/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DumpWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"

namespace tailor {

namespace {
// The clamp lets callers pass a time beyond the end. At t = 0.25, EaseOut gives 0.4375 and
// EaseInOut about 0.156.
float Ease(Easing e, float t) {
  t = Mathf::Clamp01(t);
  switch (e) {
    case Easing::Linear: return t;
    case Easing::EaseOut: return 1 - (1 - t) * (1 - t);
    case Easing::EaseInOut: return t * t * (3 - 2 * t);
  }
  return t;
}
Vector2 Lerp2(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
}  // namespace

// The returned reference points into `states`, so adding another state later may invalidate it.
AnimState& Animator::AddState(AnimState s) {
  for (auto& existing : states)
    if (existing.name == s.name) {
      existing = std::move(s);
      return existing;
    }
  states.push_back(std::move(s));
  return states.back();
}

const AnimState* Animator::FindState(const std::string& name) const {
  for (auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

// Both go through AddState, so existing states with these names are replaced.
void Animator::AddWindowStates(float duration) {
  AnimState open;
  open.name = "open";
  open.duration = duration;
  open.tracks = {{AnimProperty::Alpha, {0, 0}, {1, 0}}, {AnimProperty::Scale, {0.96f, 0.96f}, {1, 1}}};
  AnimState close = open;
  close.name = "close";
  for (auto& t : close.tracks) std::swap(t.from, t.to);
  AddState(std::move(open));
  AddState(std::move(close));
}

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::SetFloat(const std::string& name, float v) {
  // A NaN or infinite value is dropped and the parameter keeps its previous value.
  if (!std::isfinite(v)) return;
  floats_[name] = v;
}

float Animator::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  // A parameter that was never set reads as 0, so a Less transition with threshold 0.5 passes on
  // it.
  return it != floats_.end() ? it->second : 0.0f;
}

void Animator::RecordDefaults() {
  // Play can come before Awake; recording again after that would take an animated pose for the
  // resting one.
  if (defaultsRecorded_) return;
  defaultsRecorded_ = true;
  if (Transform* t = transform()) defaultScale_ = t->localScale();
  if (RectTransform* rt = rectTransform()) defaultPosition_ = rt->anchoredPosition();
  // Without a group the default stays 1, the alpha a newly added CanvasGroup starts with.
  if (auto* g = GetComponent<CanvasGroup>()) defaultAlpha_ = g->alpha;
}

void Animator::Play(const std::string& state) {
  const AnimState* s = FindState(state);
  if (!s && (state == "open" || state == "close")) {
    // Windows without states of their own get the standard pair.
    AddWindowStates();
    s = FindState(state);
  }
  if (!s) {
    Log::Error("Animator on '" + (gameObject() ? gameObject()->name : std::string("?")) + "' has no state '" + state + "'");
    return;
  }
  RecordDefaults();
  current_ = state;
  time_ = 0;
  // Writes the first pose at once instead of leaving the old look until the next Update.
  Apply();
}

float Animator::normalizedTime() const {
  const AnimState* s = FindState(current_);
  if (!s) return 0;
  // Written as a negation so that a NaN duration also counts as finished.
  if (!(s->duration > 0)) return 1;
  return Mathf::Clamp01(time_ / s->duration);
}

bool Animator::IsPlaying() const {
  const AnimState* s = FindState(current_);
  // A parameter-driven state never counts as playing, while a looping one does for as long as it
  // is current.
  return s && s->drivenBy.empty() && (s->loop || time_ < s->duration);
}

void Animator::Finish() {
  const AnimState* s = FindState(current_);
  if (!s || !s->drivenBy.empty() || s->loop) return;
  // With the clock at the end, later Updates return early and leave this pose in place.
  time_ = std::max(time_, s->duration);
  Apply();
}

void Animator::Sample(const AnimState& s, float t) {
  const float k = Ease(s.easing, t);
  GameObject* go = gameObject();
  if (!go) return;
  for (const AnimTrack& tr : s.tracks) {
    const Vector2 v = Lerp2(tr.from, tr.to, k);
    switch (tr.property) {
      case AnimProperty::Scale:
        if (Transform* x = transform()) {
          // Tracks are two-dimensional, so the existing z scale is carried over.
          const Vector3 want{v.x, v.y, x->localScale().z};
          if (x->localScale() != want) x->SetLocalScale(want);
          touchedScale_ = true;
        }
        break;
      case AnimProperty::Alpha: {
        auto* g = GetComponent<CanvasGroup>();
        if (!g) g = go->AddComponent<CanvasGroup>();
        g->alpha = v.x;
        touchedAlpha_ = true;
        break;
      }
      case AnimProperty::Position:
        if (RectTransform* rt = rectTransform()) {
          if (rt->anchoredPosition() != v) rt->SetAnchoredPosition(v);
          touchedPosition_ = true;
        }
        break;
    }
  }
}

void Animator::Apply() {
  const AnimState* s = FindState(current_);
  if (!s) return;
  float t;
  if (!s->drivenBy.empty()) {
    const float range = s->paramMax - s->paramMin;
    // A reversed range works too: from 10 to 0, a value of 2.5 gives -7.5 / -10 = 0.75. An empty
    // range gives 0 instead of dividing by zero.
    t = std::fabs(range) > 0 ? (GetFloat(s->drivenBy) - s->paramMin) / range : 0.0f;
  } else if (!(s->duration > 0)) {
    t = 1;
  } else if (s->loop && s->pingPong) {
    // With duration 0.5 and time 0.8 the phase is 1.6, which is on the way back, so t = 0.4.
    const float phase = std::fmod(time_, 2 * s->duration) / s->duration;  // 0..2
    t = phase <= 1 ? phase : 2 - phase;
  } else if (s->loop) {
    t = std::fmod(time_, s->duration) / s->duration;
  } else {
    t = time_ / s->duration;
  }
  Sample(*s, std::isfinite(t) ? t : 0.0f);
}

void Animator::CheckTransitions() {
  for (const AnimTransition& tr : transitions) {
    // Without this, a condition that stays true would restart its own target on each Update.
    if (tr.to == current_) continue;
    if (!tr.from.empty() && tr.from != current_) continue;
    bool ok = false;
    switch (tr.condition) {
      case AnimTransition::Condition::IfTrue: ok = GetBool(tr.parameter); break;
      case AnimTransition::Condition::IfFalse: ok = !GetBool(tr.parameter); break;
      case AnimTransition::Condition::Greater: ok = GetFloat(tr.parameter) > tr.threshold; break;
      case AnimTransition::Condition::Less: ok = GetFloat(tr.parameter) < tr.threshold; break;
    }
    // The first match in list order wins, and at most one switch happens per call. A missing
    // target is passed over, so later transitions still get a chance.
    if (ok && HasState(tr.to)) {
      Play(tr.to);
      return;
    }
  }
}

void Animator::Awake() { RecordDefaults(); }

void Animator::OnEnable() {
  if (!defaultState.empty() && HasState(defaultState)) Play(defaultState);
}

void Animator::OnDisable() {
  // Back to the authored look, so that showing the object again does not show a faded window.
  if (touchedScale_)
    if (Transform* t = transform()) t->SetLocalScale(defaultScale_);
  if (touchedPosition_)
    if (RectTransform* rt = rectTransform()) rt->SetAnchoredPosition(defaultPosition_);
  if (touchedAlpha_)
    if (auto* g = GetComponent<CanvasGroup>()) g->alpha = defaultAlpha_;
  touchedScale_ = touchedAlpha_ = touchedPosition_ = false;
  // With no current state, Update writes nothing until a Play or a transition whose `from` is
  // empty.
  current_.clear();
  time_ = 0;
}

void Animator::Update() {
  CheckTransitions();
  const AnimState* s = FindState(current_);
  if (!s) return;
  // Driven states skip the clock and are applied again on each Update, which is how they follow
  // their parameter.
  if (s->drivenBy.empty()) {
    if (!s->loop && time_ >= s->duration) return;  // finished: leave the end pose alone
    time_ += Time::deltaTime;
    // Still moving: the next frame must come at the frame rate. The frame that reaches the end
    // pose asks once more so that it is drawn and the window can rest after it.
    Engine::RequestFrame();
  }
  Apply();
}

void Animator::DumpFields(DumpWriter& w) const {
  w.Field("state", current_);
  w.Field("normalizedTime", normalizedTime());
}

}  // namespace tailor
