#pragma once
// Initialises the push notification SDK at start with the configured push application id
// ("push.appId"; an empty id when none is configured).
#include <string>

#include "engine/core/Component.h"

namespace tailor {

class Push_Manager : public Component {
  TAILOR_COMPONENT(Push_Manager)
 public:
  std::string idPush;

  void Start() override;
  void DumpFields(DumpWriter& w) const override;
};

}  // namespace tailor
