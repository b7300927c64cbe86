#pragma once
// Named states that tween the object's scale, its alpha (through a CanvasGroup on the object)
// or its anchored position, plus bool and float parameters. Scenes define the states as data;
// code plays them by name. A state may instead follow a float parameter (its time is the
// parameter mapped from [paramMin, paramMax] to the state's length), and transitions switch
// states when a parameter meets a condition.
//
// Like a typical engine animator, disabling the object puts the animated properties back to
// what they were when the animator woke, and enabling it plays `defaultState` (if any).
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tailor {

enum class AnimProperty { Scale, Alpha, Position };
enum class Easing { Linear, EaseOut, EaseInOut };

struct AnimTrack {
  AnimProperty property = AnimProperty::Alpha;
  Vector2 from, to;  // Alpha uses x
};

struct AnimState {
  std::string name;
  float duration = 0.25f;
  bool loop = false;
  Easing easing = Easing::EaseInOut;
  std::vector<AnimTrack> tracks;
  std::string drivenBy;  // a float parameter; empty: time-driven
  float paramMin = 0, paramMax = 1;
  bool pingPong = false;  // with loop: there and back each period (a bounce), not a restart
};

struct AnimTransition {
  enum class Condition { IfTrue, IfFalse, Greater, Less };
  std::string from;  // empty: from any other state
  std::string to;
  std::string parameter;
  Condition condition = Condition::IfTrue;
  float threshold = 0;
};

class Animator : public Component {
  TAILOR_COMPONENT(Animator)
 public:
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  std::string defaultState;

  AnimState& AddState(AnimState s);
  const AnimState* FindState(const std::string& name) const;
  bool HasState(const std::string& name) const { return FindState(name) != nullptr; }
  // The window pair: "open" fades in and scales 0.96 -> 1 in 0.25 s, "close" is the reverse.
  void AddWindowStates(float duration = 0.25f);

  // Starts `state` from its beginning; an unknown name is logged and ignored, except "open" and
  // "close", which fall back to the window pair above.
  void Play(const std::string& state);
  const std::string& currentState() const { return current_; }
  float normalizedTime() const;
  bool IsPlaying() const;  // a time-driven state that has not reached its end
  // Puts a time-driven, non-looping state at its end pose now (what a capture of the object's
  // final look needs); other states are left as they are.
  void Finish();

  void SetBool(const std::string& name, bool v) { bools_[name] = v; }
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float v);
  float GetFloat(const std::string& name) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void DumpFields(DumpWriter& w) const override;

 private:
  void Apply();
  void Sample(const AnimState& s, float t);
  void CheckTransitions();
  void RecordDefaults();
  std::map<std::string, bool> bools_;
  std::map<std::string, float> floats_;
  std::string current_;
  float time_ = 0;
  bool defaultsRecorded_ = false;
  Vector3 defaultScale_{1, 1, 1};
  Vector2 defaultPosition_;
  float defaultAlpha_ = 1;
  bool touchedScale_ = false, touchedAlpha_ = false, touchedPosition_ = false;
};

}  // namespace tailor
