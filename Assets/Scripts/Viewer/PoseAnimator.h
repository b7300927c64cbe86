#pragma once
// The animation controller of an avatar's rig: named states that swing the rig's joints (child
// objects) about their axes or lift them, as sine curves of the state's time. Each state plays on
// a layer of its own choosing and layers play together, so a walk cycle on the limbs and a body
// motion on the rig run at once; playing a state replaces only its layer's. "null" stops every
// layer and puts every joint back where it rests.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace tailor {

struct PoseChannel {
  enum class Property { RotationX, RotationY, RotationZ, PositionY };
  std::string joint;  // path below the animator's object; empty: the object itself
  Property property = Property::RotationX;
  float amplitude = 0;     // degrees, or units for positions
  float phase = 0;         // fraction of the period
  float offset = 0;        // held on top of the curve
  bool rectified = false;  // |sin|: two beats per period (a bob)
};

struct PoseState {
  std::string name;
  int layer = 0;
  float period = 1;  // seconds; the curves repeat
  std::vector<PoseChannel> channels;
};

class PoseAnimator : public Component {
  TAILOR_COMPONENT(PoseAnimator)
 public:
  static constexpr int kLayers = 2;
  std::vector<PoseState> states;

  PoseAnimator() = default;
  // A copy plays nothing yet and learns its own joints' rest pose.
  PoseAnimator(const PoseAnimator& o) : Component(o), states(o.states) {}

  // Starts `name` from its beginning on its layer; "null" stops all layers and restores the
  // rest pose; an unknown name is logged and ignored.
  void Play(const std::string& name);
  bool HasState(const std::string& name) const;
  // The state playing on `layer` ("null" when none).
  const std::string& CurrentState(int layer) const;
  // Puts every playing layer at `seconds` from its start and poses the joints.
  void Sample(float seconds);

  void Update() override;
  void OnDisable() override;
  void DumpFields(DumpWriter& w) const override;

 private:
  struct Rest {
    Ref<Transform> joint;
    Vector3 euler, position;
  };
  int Find(const std::string& name) const;
  const PoseState* Playing(int layer) const;
  Rest* RestOf(const std::string& path);
  void Apply();
  void RestorePose();
  int playing_[kLayers] = {-1, -1};  // indices into `states`, which the scene may still grow
  float time_[kLayers] = {};
  std::vector<std::pair<std::string, Rest>> rest_;
};

}  // namespace tailor
