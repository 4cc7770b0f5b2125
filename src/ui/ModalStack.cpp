#include "ui/ModalStack.h"

#include <algorithm>
#include <vector>

#include "engine/render/Display.h"
#include "ui/UiState.h"

namespace ModalStack {
namespace {

using Entry = UiState::Modal::Entry;

std::vector<Entry>& entries() {
  return uiState().modal.entries;
}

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
  for (const Entry& e : entries()) {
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
  entries().push_back(Entry{uiState().modal.next, std::move(onBack), std::move(anchor), anchored});
  return uiState().modal.next++;
}

void remove(Id id) {
  std::erase_if(entries(), [id](const Entry& e) { return e.id == id; });
}

bool back() {
  const Entry* e = top();
  if (!e) return false;
  std::function<void()> handler = e->onBack;  // a copy: the handler may remove its own entry
  if (handler) handler();
  return true;
}

bool empty() {
  return entries().empty();
}

bool isTop(Id id) {
  const Entry* e = top();
  return e && e->id == id;
}

void clear() {
  entries().clear();
}

}  // namespace ModalStack
