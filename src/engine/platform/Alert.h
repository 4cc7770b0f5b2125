#pragma once
// A native-looking alert drawn in the system overlay: a dim blocker that
// swallows touches, a panel with a title, a message and one to three
// buttons. It never blocks the frame loop; the pressed button's number
// (1-based) goes to the listener after the alert has closed.
//
// Keys: the key dispatcher asks Alert::handleKey first. While an alert is
// open, Enter picks its first button and Escape / back its last; other keys
// except the volume keys are swallowed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/render/Display.h"

namespace engine {

class Alert : public std::enable_shared_from_this<Alert> {
 public:
  using Listener = std::function<void(int button)>;

  // Buttons beyond three are dropped; none gives a single "OK".
  static std::shared_ptr<Alert> show(const std::string& title, const std::string& message,
                                     std::vector<std::string> buttons, Listener onClose);

  // Closes as if button `index` (1-based) were tapped; out of range does nothing.
  void press(int index);
  // Closes without calling the listener.
  void cancel();
  bool isOpen() const;

  const std::string& title() const { return title_; }
  const std::string& message() const { return message_; }
  const std::vector<std::string>& buttons() const { return buttons_; }
  Group* group() const { return group_.get(); }
  // Centre of a button on the logical screen (for taps in scripts and tests).
  Vec2 buttonCentre(int index) const;

  static bool handleKey(const KeyEvent& e);
  // The alert on top, or null.
  static std::shared_ptr<Alert> top();
  static int openCount();
  // Closes every alert without callbacks (scene teardown in tests).
  static void cancelAll();

  // Internals (use show).
  Alert(std::string title, std::string message, std::vector<std::string> buttons, Listener l);

 private:
  void build();
  void close();
  std::string title_, message_;
  std::vector<std::string> buttons_;
  Listener listener_;
  GroupPtr group_;
  std::vector<DisplayPtr> buttonObjs_;
  bool open_ = false;
};

// Breaks text into lines no wider than maxWidth at the given font size
// (at spaces; a word longer than the line stays whole). "\n" always breaks.
std::vector<std::string> wrapText(const std::string& text, float size, float maxWidth);

}  // namespace engine
