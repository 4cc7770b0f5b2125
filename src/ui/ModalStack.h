#pragma once
// Who hears the back key. Every modal thing on screen (a dialog, the pause
// screen, the main menu) pushes an entry when it opens and removes it when it
// has gone; the back key goes to the entry drawn on top, and with no entry the
// input router hands it to the scene on top (`engine::Scene::onBack`).
//
// "On top" is paint order, not push order: a dialog in the application's
// layer (the login bonus paid on resume) stays above the race's pause screen
// even when the pause screen was pushed after it. An entry whose anchor has
// left the display list hears nothing; entries pushed without an anchor rank
// above every anchored one. Ties go to the later push.
//
// Handlers run on the game thread and may push or remove entries, including
// their own; the stack is never iterated while a handler runs.
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {
class DisplayObject;
}

namespace ModalStack {

using Id = std::uint64_t;

// Adds an entry; anchor is the object whose paint position ranks it (a
// dialog's blocker). Returns an id for remove; never 0.
Id push(std::function<void()> onBack, std::weak_ptr<engine::DisplayObject> anchor = {});
// Takes an entry off, wherever it is; 0 and unknown ids are ignored.
void remove(Id id);
// Routes one back key press to the entry on top; false when there is none.
bool back();
bool empty();
// Whether id is the entry that would hear the back key now.
bool isTop(Id id);
// Drops every entry (tests, and the application's reset).
void clear();

}  // namespace ModalStack
