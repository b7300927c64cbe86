#pragma once
// Loads the catalogue description and generates the catalogue behind the loading window.
// For now: its companions and the house-ad addresses; loading arrives with the content service.
#include <string>

#include "engine/core/Component.h"

namespace tailor {

class Manager;
class TextureMaker;

class Content_Loader : public Component {
  TAILOR_COMPONENT(Content_Loader)
 public:
  void Awake() override;
  void DumpFields(DumpWriter& w) const override;

  // Paths of the house ad on the resources server.
  const std::string& GetAdsImagePath() const { return adsImagePath; }
  const std::string& GetAdsDataPath() const { return adsDataPath; }

  Ref<Manager> manager;
  Ref<TextureMaker> tMaker;
  int numberSession = 0;

 private:
  std::string adsImagePath;
  std::string adsDataPath;
};

}  // namespace tailor
