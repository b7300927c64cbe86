/*
 * Picks the text and height of a toast and passes it on; without a toast, showing and hiding do
 * nothing and the shown text reads as empty.
 */
#include "Scripts/Common/Messages.h"

#include "engine/core/GameObject.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/core/Transform.h"
#include "engine/ui/Toast.h"

namespace tailor {

void Messages::Show(const std::string& en, const std::string& ru) {
  Toast* t = toast.Get();
  if (!t) return;
  GameObject* editor = editorWindow.Get();
  const float lift = editor && editor->activeInHierarchy() ? liftEditor : liftMain;
  if (lift > 0) {
    // Only the height changes; x is written back as it was.
    RectTransform* r = t->rectTransform();
    r->SetAnchoredPosition({r->anchoredPosition().x, lift});
  }
  t->Show(DeviceInfo::IsRussian() ? ru : en);
}

void Messages::Hide() {
  if (Toast* t = toast.Get()) t->Hide();
}

std::string Messages::Shown() const {
  const Toast* t = toast.Get();
  return t ? t->Message() : std::string();
}

}  // namespace tailor
