#include "Scripts/Main/Snowfall.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace tailor {

namespace {
// A fixed spread in 0..1 from an index: additive sequences of different irrational steps, so
// that where a flake starts, how fast it falls and how it sways are unrelated.
float Spread(int i, float step) {
  const float v = static_cast<float>(i) * step + 0.5f;
  return v - std::floor(v);
}
constexpr float kStepX = 0.6180340f, kStepY = 0.7548777f, kStepSpeed = 0.5698403f, kStepPhase = 0.4142136f;
}  // namespace

void Snowfall::Start() {
  const Rect r = rectTransform()->rect();
  flakes_.clear();
  const int n = gameObject()->childCount();
  for (int i = 0; i < n; ++i) {
    Flake f;
    f.x = r.x + Spread(i, kStepX) * r.width;
    f.y = r.y + Spread(i, kStepY) * r.height;
    f.speed = minSpeed + Spread(i, kStepSpeed) * (maxSpeed - minSpeed);
    f.phase = Spread(i, kStepPhase) * 6.2831853f;
    flakes_.push_back(f);
  }
  Place();
}

void Snowfall::Update() {
  sinceStep_ += Time::deltaTime;
  // A window woken for the step may land a hair short of it (float sums): that counts as there.
  constexpr float kSlack = 1e-4f;
  if (sinceStep_ < stepInterval - kSlack) {
    WakeForStep();
    return;
  }
  const float dt = sinceStep_;
  sinceStep_ = 0;
  WakeForStep();
  const Rect r = rectTransform()->rect();
  for (size_t i = 0; i < flakes_.size(); ++i) {
    Flake& f = flakes_[i];
    f.y -= f.speed * dt;
    if (f.y < r.y - 60) {
      f.y = r.y + r.height + 60;
      f.x = r.x + Spread(static_cast<int>(i) + static_cast<int>(Time::frameCount % 97), kStepX) * r.width;
    }
  }
  Place();
}

void Snowfall::WakeForStep() {
  // A window at rest sleeps until something is due: the next step is.
  Engine::WakeAt(Time::timeAsDouble + std::max(0.0, static_cast<double>(stepInterval - sinceStep_)));
}

void Snowfall::Place() {
  GameObject* go = gameObject();
  for (int i = 0; i < go->childCount() && i < static_cast<int>(flakes_.size()); ++i) {
    const Flake& f = flakes_[static_cast<size_t>(i)];
    RectTransform* rt = go->GetChild(i)->rectTransform();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // Sway is added here and not stored in x, so it cannot build up.
    rt->SetAnchoredPosition({f.x + sway * std::sin(Time::time * 0.7f + f.phase), f.y});
  }
}

}  // namespace tailor
