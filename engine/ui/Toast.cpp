/*
 * Show fits the toast's own object to the measured message, activates it and leaves the hiding to
 * the HideLater coroutine, which Show and Hide both cancel.
 */
#include "engine/ui/Toast.h"

#include <algorithm>

#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Text.h"

namespace tailor {

void Toast::Show(const std::string& message) {
  Text* t = label.Get();
  if (!t) return;
  t->text = message;
  // Sized to the measured text, so a short message is a small pill and a long one wraps.
  const Vector2 one = TextRenderer::Measure(message, t->Style(), 1e6f);
  // With the defaults, text 300 wide gives 300 + 112 = 412; text 1000 wide is capped at 960 and
  // wraps at 848.
  const float width = std::min(maxWidth, one.x + 2 * padding);
  const Vector2 wrapped = TextRenderer::Measure(message, t->Style(), width - 2 * padding);
  RectTransform* rt = gameObject()->rectTransform();
  rt->SetWidth(width);
  rt->SetHeight(std::max(minHeight, wrapped.y + padding));
  // Read before SetActive(true), after which it would always be true and "open" would never play.
  const bool wasShown = gameObject()->activeSelf();
  gameObject()->SetActive(true);
  // Must come before StartCoroutine: an earlier message's timer would otherwise hide this one
  // early.
  StopAllCoroutines();
  if (!wasShown)
    if (Animator* a = GetComponent<Animator>()) a->Play("open");
  StartCoroutine(HideLater());
}

Coroutine Toast::HideLater() {
  co_await Seconds(seconds);
  if (Animator* a = GetComponent<Animator>()) {
    a->Play("close");
    co_await Seconds(0.25f);
  }
  gameObject()->SetActive(false);
}

void Toast::Hide() {
  StopAllCoroutines();
  gameObject()->SetActive(false);
}

std::string Toast::Message() const {
  const Text* t = label.Get();
  // Also empty when only a parent is inactive.
  return t && gameObject()->activeInHierarchy() ? t->text : std::string();
}

void Toast::DumpFields(DumpWriter& w) const { w.Field("message", Message()); }

}  // namespace tailor
