#pragma once
// Fixed screen texts in English or Russian, by the device's system language, set once when the
// scene starts.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace tailor {

class Text;

struct TranslateObj {
  Ref<Text> TextComponent;
  std::string enText;
  std::string ruText;

  void Translate() const;
};

class Localization : public Component {
  TAILOR_COMPONENT(Localization)
 public:
  std::vector<TranslateObj> Translations;

  void Start() override;
};

}  // namespace tailor
