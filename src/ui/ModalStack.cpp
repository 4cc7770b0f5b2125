#include "ui/ModalStack.h"

#include <algorithm>
#include <vector>

#include "core/SystemUtility.h"
#include "engine/Display.h"

namespace ModalStack {
namespace {

struct Entry {
  Id id;
  std::function<void()> onBack;
  std::weak_ptr<engine::DisplayObject> anchor;
  bool anchored;  // pushed with an anchor
};

std::vector<Entry> g_entries;
Id g_next = 1;

// Child indexes from the stage down to o; empty when o is not on the stage.
std::vector<int> paintPath(const engine::DisplayObject* o) {
  std::vector<int> path;
  const engine::Group* root = &engine::stage();
  while (o && o != root) {
    const engine::Group* p = o->parent();
    if (!p) return {};
    path.push_back(p->indexOf(o));
    o = p;
  }
  if (o != root) return {};
  std::reverse(path.begin(), path.end());
  return path;
}

// The entry that hears the back key, or null.
const Entry* top() {
  const Entry* best = nullptr;
  std::vector<int> bestPath;
  for (const Entry& e : g_entries) {
    std::vector<int> path;
    if (e.anchored) {
      auto a = e.anchor.lock();
      if (a) path = paintPath(a.get());
      if (path.empty()) continue;  // no longer on screen: it cannot be what the player sees on top
    }
    // Later entries win ties; unanchored ones sit above every anchored one.
    const bool better = !best || !e.anchored || (best->anchored && path >= bestPath);
    if (better) {
      best = &e;
      bestPath = std::move(path);
    }
  }
  return best;
}

}  // namespace

Id push(std::function<void()> onBack, std::weak_ptr<engine::DisplayObject> anchor) {
  const bool anchored = !anchor.expired();
  g_entries.push_back(Entry{g_next, std::move(onBack), std::move(anchor), anchored});
  return g_next++;
}

void remove(Id id) {
  std::erase_if(g_entries, [id](const Entry& e) { return e.id == id; });
}

void back() {
  std::function<void()> handler;
  if (const Entry* e = top())
    handler = e->onBack;  // a copy: the handler may remove its own entry
  else
    handler = SystemUtility::backKeyListener;
  if (handler) handler();
}

bool empty() {
  return g_entries.empty();
}

bool isTop(Id id) {
  const Entry* e = top();
  return e && e->id == id;
}

void clear() {
  g_entries.clear();
}

}  // namespace ModalStack
