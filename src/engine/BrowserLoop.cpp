// The frame loop in the browser. The browser owns the loop: each screen
// refresh runs the whole game frames owed since the last one, at most a few,
// so a 120 Hz screen does not speed the game up and a slow phone does not
// spiral. A hidden tab is the app in the background.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include "engine/LateAssets.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenFit.h"
#include "engine/render/TextField.h"

namespace engine {

int framesDue(double& owedMs, double elapsedMs, int framesPerSecond) {
  const double frameMs = 1000.0 / framesPerSecond;
  owedMs += std::max(0.0, elapsedMs);
  // Refresh times jitter around the frame time: a refresh a little early
  // still gets its frame, paid back by the next.
  int n = static_cast<int>((owedMs + frameMs * 0.25) / frameMs);
  if (n > kMaxFramesPerRefresh) {
    // Too far behind (a stall, a slow phone): run the most, forget the rest.
    owedMs = 0;
    return kMaxFramesPerRefresh;
  }
  owedMs -= n * frameMs;
  return n;
}

#ifdef __EMSCRIPTEN__
namespace {
double gLastMs = 0, gOwedMs = 0;
int gErrors = 0;
int64_t gRefreshes = 0;
bool gShownFirst = false;

// Shown all the way up: every group above it visible and not see-through.
bool showing(const DisplayObject& o) {
  for (const DisplayObject* p = &o; p; p = p->parent())
    if (p->isRemoved() || !p->isVisible() || p->alpha() <= 0) return false;
  return true;
}

// The last shown picture of a file, or text, in tree order: the one on top.
const DisplayObject* topNamed(const Group& g, const std::string& name) {
  const DisplayObject* found = nullptr;
  for (const auto& c : g.children()) {
    const auto* i = dynamic_cast<const ImageObject*>(c.get());
    const auto* t = dynamic_cast<const TextObject*>(c.get());
    if (((i && (i->file() == name || i->file() == "images/" + name)) || (t && t->text() == name)) && showing(*c))
      found = c.get();
    if (c->isGroup())
      if (const DisplayObject* inner = topNamed(static_cast<const Group&>(*c), name)) found = inner;
  }
  return found;
}

void shownTexts(const Group& g, std::string& out) {
  for (const auto& c : g.children()) {
    if (auto* t = dynamic_cast<const TextObject*>(c.get()); t && showing(*t)) out += t->text() + "\n";
    if (c->isGroup()) shownTexts(static_cast<const Group&>(*c), out);
  }
}
}  // namespace

// What the page (and its smoke test) reads of the running game.
extern "C" {
// Where the topmost shown picture of a file (or text) is: "x y" of its
// centre as fractions of the window; empty when none shows. Lets a test
// tap a button wherever the layout puts it.
EMSCRIPTEN_KEEPALIVE const char* pedalrush_find(const char* name) {
  static std::string out;
  out.clear();
  // The system overlay (alerts) is drawn above the stage.
  const DisplayObject* o = topNamed(systemOverlay(), name ? name : "");
  if (!o) o = topNamed(stage(), name ? name : "");
  if (!o) return "";
  const Bounds b = o->contentBounds();
  const Vec2 f = render::logicalToWindowFraction((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  char text[64];
  std::snprintf(text, sizeof text, "%.5f %.5f", static_cast<double>(f.x), static_cast<double>(f.y));
  out = text;
  return out.c_str();
}
// Every text that shows, the stage's then the alerts', a line each (a text
// with line ends spans several).
EMSCRIPTEN_KEEPALIVE const char* pedalrush_texts() {
  static std::string out;
  out.clear();
  shownTexts(stage(), out);
  shownTexts(systemOverlay(), out);
  return out.c_str();
}
EMSCRIPTEN_KEEPALIVE double pedalrush_frames() {
  return static_cast<double>(frameCount());
}
EMSCRIPTEN_KEEPALIVE double pedalrush_refreshes() {
  return static_cast<double>(gRefreshes);
}
EMSCRIPTEN_KEEPALIVE int pedalrush_errors() {
  return gErrors;
}
// The one-line text field on the stage, for the page's own input over it:
// "left top right bottom focused" as fractions of the window, a line end, and
// the text; empty when there is none.
EMSCRIPTEN_KEEPALIVE const char* pedalrush_text_field() {
  static std::string out;
  out.clear();
  TextField* f = TextField::shown();
  if (!f) return "";
  const Vec2 a = f->localToContent(-f->fieldWidth() / 2, -f->fieldHeight() / 2);
  const Vec2 b = f->localToContent(f->fieldWidth() / 2, f->fieldHeight() / 2);
  const Vec2 fa = render::logicalToWindowFraction(a.x, a.y), fb = render::logicalToWindowFraction(b.x, b.y);
  char head[128];
  std::snprintf(head, sizeof head, "%.5f %.5f %.5f %.5f %d\n", static_cast<double>(fa.x), static_cast<double>(fa.y),
                static_cast<double>(fb.x), static_cast<double>(fb.y), f->hasFocus() ? 1 : 0);
  out = head + f->text();
  return out.c_str();
}
// The page's safe-area insets (notch, rounded corners, home bar) as
// fractions of its height and width.
EMSCRIPTEN_KEEPALIVE void pedalrush_safe_area(double top, double right, double bottom, double left) {
  setSafeInsets(static_cast<float>(top), static_cast<float>(right), static_cast<float>(bottom),
                static_cast<float>(left));
}
// The visible area and the safe area in logical points, for the page's tests:
// "xMin yMin xMax yMax" twice.
EMSCRIPTEN_KEEPALIVE const char* pedalrush_screen_areas() {
  static std::string out;
  const Bounds v = screenBounds(), s = safeBounds();
  char text[192];
  std::snprintf(text, sizeof text, "%.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f", static_cast<double>(v.xMin),
                static_cast<double>(v.yMin), static_cast<double>(v.xMax), static_cast<double>(v.yMax),
                static_cast<double>(s.xMin), static_cast<double>(s.yMin), static_cast<double>(s.xMax),
                static_cast<double>(s.yMax));
  out = text;
  return out.c_str();
}
EMSCRIPTEN_KEEPALIVE void pedalrush_text_field_focus() {
  if (TextField* f = TextField::shown()) f->focus();
}
EMSCRIPTEN_KEEPALIVE void pedalrush_text_edit(const char* text, int deletes) {
  typeText(text ? text : "", deletes);
}
EMSCRIPTEN_KEEPALIVE void pedalrush_text_submit() {
  submitText();
}
EMSCRIPTEN_KEEPALIVE void pedalrush_back_key() {
  pressBackKey();
}
EMSCRIPTEN_KEEPALIVE int pedalrush_fps() {
  return fps();
}
EMSCRIPTEN_KEEPALIVE int pedalrush_away() {
  return isSuspended() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE const char* pedalrush_scene() {
  return SceneManager::currentName().c_str();
}
// The page's start: the backgrounds come after the first frame; then they are in.
EMSCRIPTEN_KEEPALIVE void pedalrush_expect_late_assets() {
  expectLateAssets();
}
EMSCRIPTEN_KEEPALIVE void pedalrush_late_assets_arrived() {
  lateAssetsArrived();
}
// 1: a save could not be kept (the page tries again); 2: only memory keeps
// them; 3: a save is kept again after failing.
EMSCRIPTEN_KEEPALIVE void pedalrush_storage_notice(int kind) {
  postStorageNotice(kind == 2   ? StorageNotice::MemoryOnly
                    : kind == 3 ? StorageNotice::KeptAgain
                                : StorageNotice::NotKept);
}
}

namespace {

// With --headless nobody watches: as many frames a refresh as fit in a
// share of it, as fast as a headless run goes natively (a seeded race is
// compared with the desktop's in seconds, not in its own minute).
int headlessFrames(double startMs) {
  int n = 0;
  while (!detail::loopDone() && emscripten_get_now() - startMs < 12) {
    detail::stepFrame(false);
    ++n;
  }
  return n;
}

void browserFrame() {
  try {
    const double nowMs = emscripten_get_now();
    if (options().headless) {
      if (headlessFrames(nowMs) > 0 && !gShownFirst) {
        gShownFirst = true;
        MAIN_THREAD_EM_ASM({
          if (Module.onFirstFrame) Module.onFirstFrame();
        });
      }
      ++gRefreshes;
    } else {
      const int n = framesDue(gOwedMs, nowMs - gLastMs, fps());
      gLastMs = nowMs;
      for (int i = 0; i < n && !detail::loopDone(); ++i) {
        detail::stepFrame(i == n - 1);
      }
      ++gRefreshes;
      if (n > 0 && !gShownFirst) {
        gShownFirst = true;
        MAIN_THREAD_EM_ASM({
          if (Module.onFirstFrame) Module.onFirstFrame();
        });
      }
    }
  } catch (const std::exception& e) {
    // The frame is lost, not the game: log it and go on with the next one.
    ++gErrors;
    std::fprintf(stderr, "pedalrush: frame %lld failed: %s\n", static_cast<long long>(frameCount()), e.what());
  }
  // Ended by --frames, or the player quit (the game asked first): a page
  // cannot close itself, so the loop stops and the page says so.
  if (detail::loopDone()) {
    emscripten_cancel_main_loop();
    const int code = detail::finishRun();
    MAIN_THREAD_EM_ASM(
        {
          if (Module.onGameExit) Module.onGameExit($0);
        },
        code);
  }
}

// A hidden tab is a phone app sent to the background.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (e->hidden) {
    suspend();
    persistDocuments();
  } else {
    gLastMs = emscripten_get_now();
    gOwedMs = 0;
    resume();
  }
  return EM_FALSE;
}

}  // namespace

void detail::runInBrowser() {
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
  gLastMs = emscripten_get_now();
  gOwedMs = 0;
  // Never returns: the browser calls browserFrame once a refresh.
  emscripten_set_main_loop(browserFrame, 0, 1);
}
#endif

}  // namespace engine
