#pragma once
// The full-screen test ad on screen: a root canvas above everything in the active scene with a
// creative, a "Test Ad" label and a close button ("AdOverlay/button: Close Ad"). A rewarded ad
// also counts down and reports the reward when the count ends; closing earlier pays nothing.
// The overlay only reports what happened; the ad it shows turns that into SDK callbacks.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/graphics/Color.h"

namespace tailor {

class Text;
class RectTransform;

// What a made-up advertiser shows: used by full-screen and native test ads alike.
struct TestAdCreative {
  std::string advertiser;
  std::string body;
  std::string callToAction;
  Color from, to;  // the icon's and the creative's colours
  int emblem = 0;

  // The creatives rotate with the ads' serial numbers so that successive ads differ.
  static const TestAdCreative& ForSerial(int serial);
};

class TestAdOverlay : public Component {
  TAILOR_COMPONENT(TestAdOverlay)
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void OnOverlayClicked() = 0;
    virtual void OnOverlayRewardEarned() = 0;
    // Closed by the user, or gone with its scene.
    virtual void OnOverlayClosed() = 0;
  };

  // Builds the overlay in the active scene; none when there is no scene. `rewardSeconds` > 0
  // makes it a rewarded ad with that countdown.
  static TestAdOverlay* Create(const TestAdCreative& creative, float rewardSeconds, std::weak_ptr<Listener> listener);

  static constexpr int kSortingOrder = 32000;
  static constexpr const char* kObjectName = "AdOverlay";

  // The close button and a tap on the creative.
  void Close();
  void ClickCreative();

  float RewardSecondsLeft() const { return rewardLeft_; }
  bool RewardEarned() const { return rewardEarned_; }

  void Update() override;
  void OnDestroy() override;
  void DumpFields(DumpWriter& w) const override;

 private:
  void ShowCountdown();
  std::weak_ptr<Listener> listener_;
  bool rewarded_ = false;
  float rewardTotal_ = 0, rewardLeft_ = 0;
  bool rewardEarned_ = false;
  bool closed_ = false;
  Ref<Text> countdown_;
  Ref<RectTransform> progress_;
};

}  // namespace tailor
