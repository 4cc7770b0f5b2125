// The in-game one-line text field.
#include "engine/render/TextField.h"

#include <SDL.h>

#include <vector>

namespace engine {

namespace {
constexpr float DEFAULT_SIZE = 36;
const char* const FONT = "HuiFontP";

// Weak, so having focus does not keep a field alive. focused() tests this one for expiry before it
// hands out the raw pointer.
std::weak_ptr<TextField> g_focus;
TextField* g_focusRaw = nullptr;  // also known while the field is being destroyed

// Walks back over UTF-8 continuation bytes (10xxxxxx) to the lead byte and cuts there: for "a"
// followed by the two bytes C3 A9, i goes from 2 to 1 and "a" is left.
void popCodePoint(std::string& s) {
  if (s.empty()) return;
  size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  s.erase(i);
}
}  // namespace

namespace {
// In order of creation, which shown() relies on when it searches from the back.
std::vector<std::weak_ptr<TextField>> g_made;
}  // namespace

std::shared_ptr<TextField> TextField::create(Group* parent, float x, float y, float w, float h) {
  auto f = std::make_shared<TextField>(w, h);
  // Dead entries go at each creation, so the list does not grow with every field ever made.
  std::erase_if(g_made, [](const std::weak_ptr<TextField>& w) { return w.expired(); });
  g_made.push_back(f);
  // Cannot move into the constructor: build() calls shared_from_this(), which needs a shared_ptr
  // to own the field already.
  f->build();
  f->setPosition(x, y);
  if (parent) parent->insert(f);
  return f;
}

TextField::TextField(float w, float h) : w_(w), h_(h) {}

TextField::~TextField() {
  // The raw pointer is compared because g_focus has already expired here. Without the test, the
  // death of an unfocused field would cut off the listener of the focused one.
  if (g_focusRaw == this) {
    g_focusRaw = nullptr;
    g_focus.reset();
    setTextInputListener(nullptr);
  }
}

void TextField::build() {
  box_ = newRoundedRect(this, 0, 0, w_, h_, 8);
  box_->setFillColor(1, 1, 1, 1);
  box_->setStroke(Color{0.55f, 0.55f, 0.6f, 1}, 2);
  // The field owns box_ and the box holds this listener, so a shared_ptr captured here would be a
  // cycle that keeps the field alive.
  std::weak_ptr<TextField> weak = std::static_pointer_cast<TextField>(shared_from_this());
  box_->setTouchListener([weak](const TouchEvent& e) {
    if (e.phase == TouchPhase::Ended)
      if (auto self = weak.lock()) self->focus();
    return true;
  });
  label_ = newText(this, "", 0, 0, FONT, DEFAULT_SIZE);
  label_->setFillColor(0, 0, 0, 1);
  label_->setHitTestable(false);
  caret_ = newRect(this, 0, 0, 3, DEFAULT_SIZE);
  caret_->setFillColor(0.1f, 0.3f, 0.9f, 1);
  caret_->setHitTestable(false);
  refresh();
}

void TextField::refresh() {
  if (!label_) return;
  label_->setText(text_ + composing_);
  // The label is centred on x = 0, so its right edge is at half its width: a label 80 wide puts
  // the caret at 43, an empty one at 3.
  float half = label_->text().empty() ? 0 : label_->width() / 2;
  caret_->setX(half + 3);
  caret_->setVisible(hasFocus());
}

void TextField::setText(std::string t) {
  text_ = std::move(t);
  refresh();
}

float TextField::fontSize() const {
  return label_ ? label_->fontSize() : DEFAULT_SIZE;
}

void TextField::setFontSize(float s) {
  if (!label_) return;
  label_->setFontSize(s);
  caret_->setSize(3, s);
  refresh();
}

bool TextField::hasFocus() const {
  return g_focusRaw == this;
}

TextField* TextField::focused() {
  // While the field is being destroyed the raw pointer is still set but the weak one has expired,
  // so callers get null and not a dying object.
  return g_focus.expired() ? nullptr : g_focusRaw;
}

TextField* TextField::shown() {
  for (auto it = g_made.rbegin(); it != g_made.rend(); ++it) {
    auto f = it->lock();
    if (!f || f->isRemoved()) continue;
    // Climbs to the topmost ancestor. A field in a group that is itself off the stage ends at some
    // other root and is passed over.
    const DisplayObject* o = f.get();
    while (o->parent()) o = o->parent();
    if (o == static_cast<const DisplayObject*>(&stage())) return f.get();
  }
  return nullptr;
}

void TextField::focus() {
  if (hasFocus() || isRemoved()) return;
  // Must come before the globals are set: the other field's blur() clears them and the input
  // listener, and sends its Ended ahead of our Began.
  if (TextField* other = focused()) other->blur();
  auto self = std::static_pointer_cast<TextField>(shared_from_this());
  g_focus = self;
  g_focusRaw = this;
  std::weak_ptr<TextField> weak = self;
  setTextInputListener([weak](const std::string& s, bool editing) {
    if (auto f = weak.lock()) f->onTextInput(s, editing);
  });
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
  refresh();
  emit(TextFieldPhase::Began, "");
}

void TextField::blur() {
  // Makes a second call harmless, as when a listener blurs the field during Submitted and submit()
  // then does so again.
  if (!hasFocus()) return;
  g_focus.reset();
  g_focusRaw = nullptr;
  // Text still being composed is dropped; it never reaches text_.
  composing_.clear();
  setTextInputListener(nullptr);
  // Desktops keep text input on for the game's keys; phones hide the keyboard.
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasScreenKeyboardSupport()) SDL_StopTextInput();
  refresh();
  emit(TextFieldPhase::Ended, "");
}

void TextField::onRemoved() {
  blur();
  Group::onRemoved();
}

void TextField::emit(TextFieldPhase phase, const std::string& typed) {
  if (!listener_) return;
  auto keep = shared_from_this();  // the listener may remove the field
  // A copy, since the listener may call setListener and so replace the function while it runs.
  TextFieldListener fn = listener_;
  TextFieldEvent e{phase, this, text_, typed};
  fn(e);
}

void TextField::onTextInput(const std::string& s, bool editing) {
  // Each composition update replaces the one before and sends no event; only committed text is
  // appended and reported.
  if (editing) {
    composing_ = s;
    refresh();
    return;
  }
  composing_.clear();
  text_ += s;
  refresh();
  emit(TextFieldPhase::Editing, s);
}

void TextField::backspace() {
  if (!composing_.empty() || text_.empty()) return;  // the input method owns its composition
  popCodePoint(text_);
  refresh();
  emit(TextFieldPhase::Editing, "");
}

void TextField::submit() {
  // The hold inside emit() ends when it returns, yet endOnSubmit_ and blur() still need the field
  // after a listener may have let go of it.
  auto keep = shared_from_this();
  emit(TextFieldPhase::Submitted, "");
  if (endOnSubmit_) blur();
}

bool TextField::handleKey(const KeyEvent& e) {
  TextField* f = focused();
  if (!f) return false;
  bool backspaceKey = e.key == Key::Back && e.name == "backspace";
  if (e.key != Key::Enter && !backspaceKey) return false;
  if (e.phase == KeyPhase::Down) {
    if (backspaceKey)
      f->backspace();
    else
      f->submit();
  }
  // Key-up is taken too, though it does nothing, so no one else sees half of a press the field has
  // used.
  return true;
}

}  // namespace engine
