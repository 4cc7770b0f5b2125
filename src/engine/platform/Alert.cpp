// The in-game stand-in for a system alert.
#include "engine/platform/Alert.h"

#include <algorithm>

#include "engine/render/Fonts.h"

namespace engine {

namespace {
// Every position in build derives from this logical centre, so moving it moves the whole alert.
constexpr float SCREEN_CX = 320, SCREEN_CY = 480;
constexpr float PANEL_W = 520;
// Leaves (520 - 460) / 2 = 30 on each side of the panel, the same as PAD.
constexpr float TEXT_W = 460;
constexpr float TITLE_SIZE = 32, MESSAGE_SIZE = 26, BUTTON_SIZE = 28;
constexpr float BUTTON_H = 72, GAP = 14, PAD = 30;
const char* const FONT = "HuiFontP";

// Owns the open alerts, so one stays alive even if the caller of show drops the pointer it got.
std::vector<std::shared_ptr<Alert>> g_open;  // bottom to top

std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  return out;
}
}  // namespace

// Greedy: each line takes words until the next would pass maxWidth. Spaces at the start of a line
// are dropped, because an empty line takes the next word without a joining space.
std::vector<std::string> wrapText(const std::string& text, float size, float maxWidth) {
  std::vector<std::string> out;
  for (const std::string& para : fonts::lines(text)) {
    std::string line;
    size_t i = 0;
    bool any = false;
    // The <= gives an empty paragraph one pass, so it still yields an empty line and blank lines
    // in a message survive.
    while (i <= para.size()) {
      size_t sp = para.find(' ', i);
      if (sp == std::string::npos) sp = para.size();
      std::string word = para.substr(i, sp - i);
      std::string candidate = line.empty() ? word : line + " " + word;
      // A line's first word is not measured, which is how an overlong word stays whole.
      if (!line.empty() && fonts::measure(candidate, size).x > maxWidth) {
        out.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      any = true;
      i = sp + 1;
    }
    if (any || para.empty()) out.push_back(line);
  }
  return out;
}

// Holding the count at one to three means the layout in build covers each case and
// buttons().size() is a valid number for handleKey to press.
Alert::Alert(std::string title, std::string message, std::vector<std::string> buttons, Listener l)
    : title_(std::move(title)), message_(std::move(message)), buttons_(std::move(buttons)), listener_(std::move(l)) {
  if (buttons_.size() > 3) buttons_.resize(3);
  if (buttons_.empty()) buttons_.push_back("OK");
}

std::shared_ptr<Alert> Alert::show(const std::string& title, const std::string& message,
                                   std::vector<std::string> buttons, Listener onClose) {
  // build can't move into the constructor: it calls weak_from_this, which is empty until
  // make_shared has finished.
  auto a = std::make_shared<Alert>(title, message, std::move(buttons), std::move(onClose));
  a->build();
  g_open.push_back(a);
  return a;
}

void Alert::build() {
  group_ = newGroup(&systemOverlay());
  // Covers a taller or wider screen's edges too, and swallows every touch under the panel.
  auto blocker = newRect(group_.get(), SCREEN_CX, SCREEN_CY, 4000, 4000);
  blocker->setFillColor(0, 0, 0, 0.5f);
  blocker->setTouchListener([](const TouchEvent&) { return true; });

  std::vector<std::string> msgLines =
      message_.empty() ? std::vector<std::string>{} : wrapText(message_, MESSAGE_SIZE, TEXT_W);
  float titleH = title_.empty() ? 0 : fonts::measure(title_, TITLE_SIZE).y;
  float msgH = msgLines.empty() ? 0 : fonts::measure(joinLines(msgLines), MESSAGE_SIZE).y;
  int n = static_cast<int>(buttons_.size());
  bool stacked = n == 3;
  // Three buttons stack to 3 * 72 + 2 * 14 = 244; one or two share a single row of 72.
  float buttonsH = stacked ? n * BUTTON_H + (n - 1) * GAP : BUTTON_H;
  // A title 40 high and a message 60 high over one row give 30 + 40 + 14 + 60 + 30 + 72 + 30 =
  // 276, so top is 480 - 138 = 342. The y steps below must add up the same parts.
  float h = PAD + titleH + (titleH > 0 && msgH > 0 ? GAP : 0) + msgH + PAD + buttonsH + PAD;
  float top = SCREEN_CY - h / 2;

  auto panel = newRoundedRect(group_.get(), SCREEN_CX, SCREEN_CY, PANEL_W, h, 18);
  panel->setFillColor(0.96f, 0.96f, 0.97f, 1);
  panel->setTouchListener([](const TouchEvent&) { return true; });

  float y = top + PAD;
  if (titleH > 0) {
    auto t = newText(group_.get(), title_, SCREEN_CX, y + titleH / 2, FONT, TITLE_SIZE);
    t->setFillColor(0.05f, 0.05f, 0.05f, 1);
    y += titleH + (msgH > 0 ? GAP : 0);
  }
  if (msgH > 0) {
    auto m = newText(group_.get(), joinLines(msgLines), SCREEN_CX, y + msgH / 2, FONT, MESSAGE_SIZE);
    m->setFillColor(0.2f, 0.2f, 0.2f, 1);
    y += msgH;
  }
  y += PAD;

  // Two buttons are (460 - 14) / 2 = 223 wide, with centres at 201.5 and 438.5.
  float bw = stacked || n == 1 ? TEXT_W : (TEXT_W - GAP) / 2;
  for (int i = 0; i < n; ++i) {
    float cx = stacked || n == 1 ? SCREEN_CX : SCREEN_CX - TEXT_W / 2 + bw / 2 + static_cast<float>(i) * (bw + GAP);
    float cy = stacked ? y + BUTTON_H / 2 + static_cast<float>(i) * (BUTTON_H + GAP) : y + BUTTON_H / 2;
    auto b = newRoundedRect(group_.get(), cx, cy, bw, BUTTON_H, 12);
    b->setFillColor(0.86f, 0.88f, 0.92f, 1);
    auto label = newText(group_.get(), buttons_[static_cast<size_t>(i)], cx, cy, FONT, BUTTON_SIZE);
    label->setFillColor(0.0f, 0.42f, 0.95f, 1);
    label->setHitTestable(false);
    // The alert holds its buttons and each button holds its listener, so a shared pointer captured
    // here would make a cycle and the alert would never be freed. The raw pointer avoids the same
    // for the button.
    std::weak_ptr<Alert> weak = weak_from_this();
    RectObject* raw = b.get();
    int index = i + 1;
    b->setTouchListener([weak, raw, index](const TouchEvent& e) {
      auto self = weak.lock();
      if (!self || !self->isOpen()) return true;
      switch (e.phase) {
        case TouchPhase::Began:
          raw->setFillColor(0.72f, 0.76f, 0.84f, 1);
          setFocus(raw, e.id);
          break;
        case TouchPhase::Moved:
          break;
        case TouchPhase::Cancelled:
        case TouchPhase::Ended:
          raw->setFillColor(0.86f, 0.88f, 0.92f, 1);
          setFocus(nullptr, e.id);
          // Sliding off before lifting, or a cancelled touch, presses nothing. press comes last
          // because it removes this button's group.
          if (e.phase == TouchPhase::Ended && raw->contentBounds().contains(e.x, e.y)) self->press(index);
          break;
      }
      return true;
    });
    buttonObjs_.push_back(b);
  }
  open_ = true;
}

// A group removed from outside counts as closed even though open_ is still true.
bool Alert::isOpen() const {
  return open_ && group_ && !group_->isRemoved();
}

Vec2 Alert::buttonCentre(int index) const {
  if (index < 1 || index > static_cast<int>(buttonObjs_.size())) return {};
  Bounds b = buttonObjs_[static_cast<size_t>(index - 1)]->contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

// Leaves the listener alone: press and cancel each deal with it before calling.
void Alert::close() {
  open_ = false;
  if (group_) group_->removeSelf();
  auto self = shared_from_this();  // g_open may hold the last reference
  g_open.erase(std::remove(g_open.begin(), g_open.end(), self), g_open.end());
}

void Alert::press(int index) {
  if (!isOpen() || index < 1 || index > static_cast<int>(buttons_.size())) return;
  auto self = shared_from_this();
  // Taken out before closing, so the listener runs once at most, and after this alert has left
  // g_open.
  Listener l = std::move(listener_);
  listener_ = nullptr;
  close();
  if (l) l(index);  // may open another alert
}

void Alert::cancel() {
  // Tests open_ rather than isOpen, so an alert whose group was removed from outside is still
  // taken out of g_open.
  if (!open_) return;
  listener_ = nullptr;
  close();
}

// Prunes from the top only; a dead alert under a live one stays listed until it surfaces, which is
// why openCount tests each entry.
std::shared_ptr<Alert> Alert::top() {
  // Drop alerts whose overlay was torn down from outside.
  while (!g_open.empty() && !g_open.back()->isOpen()) g_open.pop_back();
  return g_open.empty() ? nullptr : g_open.back();
}

int Alert::openCount() {
  int n = 0;
  for (const auto& a : g_open) n += a->isOpen() ? 1 : 0;
  return n;
}

void Alert::cancelAll() {
  // Iterates over a copy, as each cancel erases from g_open.
  auto all = g_open;
  for (auto& a : all) a->cancel();
  g_open.clear();
}

bool Alert::handleKey(const KeyEvent& e) {
  auto a = top();
  if (!a) return false;
  if (e.key == Key::VolumeUp || e.key == Key::VolumeDown) return false;
  // Releases and other phases are swallowed too, so the game doesn't see half of a key press.
  if (e.phase != KeyPhase::Down) return true;
  if (e.key == Key::Enter)
    a->press(1);
  else if (e.key == Key::Escape || (e.key == Key::Back && e.name != "backspace"))
    a->press(static_cast<int>(a->buttons().size()));
  return true;
}

}  // namespace engine
