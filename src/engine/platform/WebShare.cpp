// The browser's share: navigator.share with the text, else the clipboard.
// The answer comes from a promise, so the frame loop polls for it.
#include <memory>
#include <string>

#include "engine/Runtime.h"
#include "engine/platform/DesktopShare.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Starts the share; Module.pedalrushShareState is "" until the promise ends.
// The preprocessor spaces out "=>" and "===", so plain functions and "=="
// only.
EM_JS(void, pedalrush_web_share, (const char* text), {
  var t = UTF8ToString(text);
  Module.pedalrushShareState = "";
  function answer(s) {
    return function() {
      Module.pedalrushShareState = s;
    };
  }
  function copy() {
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(t).then(answer("copied"), answer("failed"));
    else
      Module.pedalrushShareState = "failed";
  }
  if (navigator.share) {
    navigator.share({text : t})
        .then(
            answer("shared"), function(e) {
              if (e && e.name == "AbortError")
                Module.pedalrushShareState = "cancelled";
              else
                copy();
            });
  } else {
    copy();
  }
});

// 0 while waiting; then 1 shared, 2 copied, 3 cancelled, 4 failed.
EM_JS(int, pedalrush_web_share_state, (), {
  var s = Module.pedalrushShareState;
  if (s == undefined || s == "") return 0;
  if (s == "shared") return 1;
  if (s == "copied") return 2;
  if (s == "cancelled") return 3;
  return 4;
});
#endif

namespace engine {

bool isBrowser() {
#ifdef __EMSCRIPTEN__
  return true;
#else
  return false;
#endif
}

void webShare(const std::string& text, std::function<void(const std::string&)> done) {
#ifdef __EMSCRIPTEN__
  pedalrush_web_share(text.c_str());
  // Polled once a frame until the page answers; the hook then stands idle.
  auto pending = std::make_shared<std::function<void(const std::string&)>>(std::move(done));
  addPostFrameHook([pending] {
    if (!*pending) return;
    const int s = pedalrush_web_share_state();
    if (s == 0) return;
    static const char* names[] = {"", "shared", "copied", "cancelled", "failed"};
    auto fn = std::move(*pending);
    *pending = nullptr;
    fn(names[s]);
  });
#else
  (void)text;
  if (done) done("failed");
#endif
}

}  // namespace engine
