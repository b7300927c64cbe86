/*
 * Edits a line of UTF-8 text and mirrors it into a text component, a placeholder and a caret
 * image. Focus normally follows the event system's selection: activating the field selects its
 * object, which calls back OnSelect, and from then on OnTextInput and OnKey edit text_ at caret_.
 * Such edits end in Changed, which refreshes the display before it notifies listeners. caret_ is a
 * byte offset that must stay on a character boundary, and text_ only takes in sanitized text.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/DumpWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tailor {

namespace {
// Continuation bytes run from 0x80 to 0xBF; a byte outside that range starts a character.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Steps back one whole character: in the bytes 61 C3 A9, index 3 goes to 1, past both bytes of the
// second character.
size_t PrevBoundary(const std::string& s, size_t i) {
  if (i == 0) return 0;
  --i;
  while (i > 0 && IsContinuation(static_cast<unsigned char>(s[i]))) --i;
  return i;
}
size_t NextBoundary(const std::string& s, size_t i) {
  if (i >= s.size()) return s.size();
  ++i;
  while (i < s.size() && IsContinuation(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}
int CountChars(const std::string& s, size_t end) {
  int n = 0;
  for (size_t i = 0; i < end && i < s.size(); ++i)
    if (!IsContinuation(static_cast<unsigned char>(s[i]))) ++n;
  return n;
}

// Keeps well-formed UTF-8 sequences of printable characters; drops control characters and
// broken bytes so the text stays valid for the font renderer.
std::string Sanitize(const std::string& in) {
  std::string out;
  for (size_t i = 0; i < in.size();) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    // The lead byte gives the length: 0xC3 >> 5 is 6, so 2 bytes. A stray continuation byte gives
    // 0 and is skipped alone.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > in.size()) {
      ++i;
      continue;
    }
    bool ok = true;
    for (size_t k = 1; k < len; ++k)
      if (!IsContinuation(static_cast<unsigned char>(in[i + k]))) ok = false;
    if (!ok) {
      // Skips one byte, not `len`, so a good character right after a broken sequence is kept.
      ++i;
      continue;
    }
    if (len == 1 && (c < 0x20 || c == 0x7F)) {
      ++i;
      continue;
    }
    out.append(in, i, len);
    i += len;
  }
  return out;
}
}  // namespace

void InputField::SetText(const std::string& t) {
  const std::string clean = Sanitize(t);
  if (clean == text_) return;
  SetTextWithoutNotify(clean);
  onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& t) {
  text_ = Sanitize(t);
  if (characterLimit > 0) {
    size_t end = 0;
    // The limit counts characters, so the cut never splits one: with a limit of 2, the bytes 61 C3
    // A9 62 are cut to the first 3.
    for (int n = 0; n < characterLimit && end < text_.size(); ++n) end = NextBoundary(text_, end);
    text_.resize(end);
  }
  caret_ = text_.size();
  UpdateDisplay();
}

int InputField::caretPosition() const { return CountChars(text_, caret_); }

void InputField::Changed() {
  UpdateDisplay();
  onValueChanged.Invoke(text_);
}

void InputField::Insert(const std::string& utf8) {
  std::string add = Sanitize(utf8);
  if (characterLimit > 0) {
    // Input that is too long is cut to the room left, not refused as a whole.
    const int room = characterLimit - CountChars(text_, text_.size());
    if (room <= 0) return;
    size_t end = 0;
    for (int n = 0; n < room && end < add.size(); ++n) end = NextBoundary(add, end);
    add.resize(end);
  }
  if (add.empty()) return;
  text_.insert(caret_, add);
  caret_ += add.size();
  Changed();
}

void InputField::OnTextInput(const std::string& utf8) {
  if (!focused_ || !IsInteractable()) return;
  Insert(utf8);
}

void InputField::OnKey(int key) {
  if (!focused_ || !IsInteractable()) return;
  focusTime_ = Time::time;  // keep the caret visible while typing
  switch (key) {
    case Input::KeyBackspace:
      if (caret_ > 0) {
        const size_t from = PrevBoundary(text_, caret_);
        text_.erase(from, caret_ - from);
        caret_ = from;
        Changed();
      }
      break;
    case Input::KeyDelete:
      if (caret_ < text_.size()) {
        text_.erase(caret_, NextBoundary(text_, caret_) - caret_);
        Changed();
      }
      break;
    case Input::KeyLeft: caret_ = PrevBoundary(text_, caret_); break;
    case Input::KeyRight: caret_ = NextBoundary(text_, caret_); break;
    case Input::KeyReturn:
      // Clearing the selection calls OnDeselect through the event system. The direct call is for a
      // field that has focus without being the selected object.
      if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
        es->SetSelectedGameObject(nullptr);
      else
        OnDeselect();
      break;
    default: break;
  }
}

void InputField::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) ActivateInputField();
}

void InputField::ActivateInputField() {
  // The direct OnSelect covers a missing event system, and a field that was selected while not
  // interactable and so never took focus.
  if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() != gameObject())
    es->SetSelectedGameObject(gameObject());
  else if (!focused_)
    OnSelect();
}

void InputField::DeactivateInputField() {
  if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
    es->SetSelectedGameObject(nullptr);
  else if (focused_)
    OnDeselect();
}

void InputField::OnSelect() {
  if (!IsInteractable()) return;
  focused_ = true;
  caret_ = text_.size();
  focusTime_ = Time::time;
  UpdateDisplay();
}

void InputField::OnDeselect() {
  // Keeps onEndEdit to one call per edit. The flag is cleared before the listeners run, so a
  // nested call returns here.
  if (!focused_) return;
  focused_ = false;
  UpdateDisplay();
  onEndEdit.Invoke(text_);
}

void InputField::Awake() {
  Selectable::Awake();
  if (Text* t = textComponent.Get()) {
    GameObject* host = t->gameObject();
    // An existing child of that name is reused, so a caret is created only when there is none.
    GameObject* c = host->Find("Caret");
    if (!c) {
      c = GameObject::Create("Caret", host);
      if (c) c->AddComponent<Image>();
    }
    if (c) {
      caretImage_ = c->GetComponent<Image>();
      if (Image* img = caretImage_.Get()) img->raycastTarget = false;
    }
  }
  UpdateDisplay();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  // A field disabled during an edit still ends it, so onEndEdit is sent.
  if (focused_) DeactivateInputField();
}

void InputField::LateUpdate() {
  Selectable::LateUpdate();
  UpdateDisplay();
}

void InputField::UpdateDisplay() {
  Text* t = textComponent.Get();
  if (t && t->text != text_) t->text = text_;
  if (Graphic* p = placeholder.Get()) {
    const bool show = text_.empty();
    if (p->enabled() != show) p->SetEnabled(show);
  }
  Image* img = caretImage_.Get();
  if (!img || !t) return;
  bool visible = focused_;
  if (visible && caretBlinkRate > 0) {
    // The caret shows in the first half of a cycle of two blink rates. With a rate of 0.5 and 1.2
    // seconds since focus, the phase is 0.2, so it is visible and the next wake is 0.3 seconds
    // away.
    const float phase = std::fmod(std::fmax(Time::time - focusTime_, 0.0f), caretBlinkRate * 2);
    visible = phase < caretBlinkRate;
    // A resting window wakes for the caret's next blink.
    Engine::WakeAt(Time::timeAsDouble + (caretBlinkRate - std::fmod(phase, caretBlinkRate)));
  }
  if (img->enabled() != visible) img->SetEnabled(visible);
  if (!visible) return;
  RectTransform* tr = t->rectTransform();
  RectTransform* cr = img->rectTransform();
  if (!tr || !cr) return;
  const Rect r = tr->rect();
  const TextStyle style = t->Style();
  TextStyle oneLine = style;
  oneLine.wrap = false;
  // The caret sits after the unwrapped width of the text before it; the total width is needed to
  // find where centred and right-aligned text starts.
  const float before = TextRenderer::Measure(std::string_view(text_).substr(0, caret_), oneLine, 0).x;
  const float total = TextRenderer::Measure(text_, oneLine, 0).x;
  float x0 = r.x;
  switch (style.alignment) {
    case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter:
      x0 = r.x + (r.width - total) * 0.5f;
      break;
    case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight:
      x0 = r.xMax() - total;
      break;
    default: break;
  }
  const float h = std::fmin(style.fontSize * 1.2f, std::fmax(r.height, 1.0f));
  img->color = caretColor;
  // Relative to the rectangle's centre, where the caret is anchored. With r.x = -100, width 200,
  // left alignment and 30 units before the caret, x is -70.
  const Vector2 pos{x0 + before - (r.x + r.width * 0.5f), 0};
  if (cr->anchorMin() != Vector2(0.5f, 0.5f) || cr->anchorMax() != Vector2(0.5f, 0.5f))
    cr->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  if (cr->sizeDelta() != Vector2(caretWidth, h)) cr->SetSizeDelta({caretWidth, h});
  // Set only on a difference, since this runs in each LateUpdate and would otherwise write an
  // unchanged transform.
  if (cr->anchoredPosition() != pos) cr->SetAnchoredPosition(pos);
}

void InputField::DumpFields(DumpWriter& w) const {
  Selectable::DumpFields(w);
  w.Field("text", text_);
  w.Field("isFocused", focused_);
}

}  // namespace tailor
