#pragma once
// A one-line text field drawn in-game: a group (so it scales and fades with
// the dialog holding it) with a box, centred text and a caret while it has
// keyboard focus. A tap on it takes focus. Typed text arrives through the
// engine's text-input listener; Backspace deletes the last character, Enter
// submits (and, by default, ends editing).
//
// Keys: the key dispatcher asks TextField::handleKey after Alert::handleKey.
// Backspace reaches it as Key::Back named "backspace".
#include <functional>
#include <memory>
#include <string>

#include "engine/Input.h"
#include "engine/render/Display.h"

namespace engine {

class TextField;

enum class TextFieldPhase { Began, Editing, Submitted, Ended };

struct TextFieldEvent {
  TextFieldPhase phase = TextFieldPhase::Editing;
  TextField* target = nullptr;
  std::string text;           // the whole text after the change
  std::string newCharacters;  // typed by this change (empty for a deletion)
};
// Called at once; on Editing it may call setText to replace the text.
using TextFieldListener = std::function<void(const TextFieldEvent&)>;

class TextField : public Group {
 public:
  // Centred at (x, y) in the parent, w by h points.
  static std::shared_ptr<TextField> create(Group* parent, float x, float y, float w, float h);
  TextField(float w, float h);
  ~TextField() override;

  const std::string& text() const { return text_; }
  void setText(std::string t);  // no event
  float fontSize() const;
  void setFontSize(float s);
  void setListener(TextFieldListener l) { listener_ = std::move(l); }
  void setEndEditingOnSubmit(bool on) { endOnSubmit_ = on; }
  // Text being composed by an input method, shown but not yet in text().
  const std::string& composing() const { return composing_; }

  void focus();  // shows the keyboard where there is one
  void blur();   // hides it
  bool hasFocus() const;
  float fieldWidth() const { return w_; }
  float fieldHeight() const { return h_; }

  static TextField* focused();
  // The field last made that is still on the stage, focused or not: where a
  // phone browser lays its own input, so a tap there opens the keyboard.
  static TextField* shown();
  static bool handleKey(const KeyEvent& e);

 protected:
  void onRemoved() override;

 private:
  void build();
  void refresh();
  void onTextInput(const std::string& s, bool editing);
  void backspace();
  void submit();
  void emit(TextFieldPhase phase, const std::string& typed);

  float w_, h_;
  std::string text_, composing_;
  TextFieldListener listener_;
  bool endOnSubmit_ = true;
  std::shared_ptr<RectObject> box_, caret_;
  std::shared_ptr<TextObject> label_;
};

}  // namespace engine
