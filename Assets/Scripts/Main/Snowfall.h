#pragma once
// Snow falling over its own rectangle: each flake (a child image) drifts down at its own speed
// with a slow sway and comes back in at the top once it has left at the bottom. The motion is a
// function of time and the flake's index, so every run shows the same snow.
#include <vector>

#include "engine/core/Component.h"

namespace tailor {

class Snowfall : public Component {
  TAILOR_COMPONENT(Snowfall)
 public:
  float minSpeed = 40, maxSpeed = 110;  // canvas units per second
  float sway = 24;                      // units either side
  // The flakes move in steps this far apart: slow snow reads the same at 15 steps a second, and
  // every step redraws the screen behind the catalogue, so this sets what the snow costs. A
  // resting window is woken for each step.
  float stepInterval = 1.0f / 15;

  void Start() override;
  void Update() override;

 private:
  struct Flake {
    float x, y, speed, phase;
  };
  void Place();
  void WakeForStep();
  std::vector<Flake> flakes_;
  float sinceStep_ = 0;
};

}  // namespace tailor
