#pragma once
// A one-line text entry. A tap selects it (keyboard focus); typed UTF-8 text (Cyrillic too) is
// inserted at the caret, Backspace and Delete remove one character, Left and Right move the
// caret, Return ends the edit. The text is shown in `textComponent`; `placeholder` shows while
// the text is empty. The caret is a thin image made as the child "Caret" of the text object.
#include <string>

#include "engine/graphics/Color.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace tailor {

class Text;
class Graphic;
class Image;

class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler {
  TAILOR_COMPONENT(InputField)
 public:
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  int characterLimit = 0;  // in characters; 0 = none
  Color caretColor{0.1f, 0.1f, 0.1f, 1};
  float caretWidth = 4;
  float caretBlinkRate = 0.85f;  // seconds per half period; 0 = steady
  UIEvent<std::string> onValueChanged;
  UIEvent<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  void SetText(const std::string& t);  // notifies when changed
  void SetTextWithoutNotify(const std::string& t);
  bool isFocused() const { return focused_; }
  int caretPosition() const;  // in characters
  void ActivateInputField();
  void DeactivateInputField();

  void OnPointerClick(PointerEventData&) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnTextInput(const std::string& utf8) override;
  void OnKey(int key) override;

  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;
  void DumpFields(DumpWriter& w) const override;

 private:
  void Insert(const std::string& utf8);
  void Changed();
  void UpdateDisplay();
  std::string text_;
  size_t caret_ = 0;  // byte offset, always on a character boundary
  bool focused_ = false;
  float focusTime_ = 0;
  Ref<Image> caretImage_;
};

}  // namespace tailor
