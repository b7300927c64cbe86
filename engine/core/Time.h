#pragma once
// Frame time. Windowed: real time. Headless: a fixed 1/60 s per frame, so waits are exact and fast.

namespace tailor {

struct Time {
  static inline float deltaTime = 0;
  static inline float time = 0;
  static inline double timeAsDouble = 0;
  static inline float unscaledDeltaTime = 0;
  static inline long long frameCount = 0;
  static inline double realtimeSinceStartup = 0;

  static void Advance(double dt) {
    deltaTime = static_cast<float>(dt);
    unscaledDeltaTime = deltaTime;
    timeAsDouble += dt;
    time = static_cast<float>(timeAsDouble);
    ++frameCount;
  }
  static void Reset() {
    deltaTime = unscaledDeltaTime = time = 0;
    timeAsDouble = 0;
    frameCount = 0;
  }
};

struct Application {
  static inline int targetFrameRate = 60;
  static inline bool isQuitting = false;
  static void Quit() { quitRequested = true; }
  static inline bool quitRequested = false;
};

}  // namespace tailor
