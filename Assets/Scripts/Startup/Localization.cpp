/*
 * Puts each entry's Russian or English string into its text component; an entry whose component is
 * gone is skipped.
 */
#include "Scripts/Startup/Localization.h"

#include "engine/core/Log.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/Text.h"

namespace tailor {

void TranslateObj::Translate() const {
  if (Text* t = TextComponent.Get()) t->text = DeviceInfo::IsRussian() ? ruText : enText;
}

void Localization::Start() {
  Log::Info(DeviceInfo::SystemLanguageName());
  for (const auto& t : Translations) t.Translate();
}

}  // namespace tailor
