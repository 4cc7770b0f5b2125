#pragma once
// Looking for what a screen shows: its texts and its pictures.
#include <string>
#include <vector>

#include "engine/render/Display.h"
#include "ui/DrawUtility.h"

namespace testsupport {

// Every text shown under a group, in tree order.
inline std::vector<std::string> texts(const engine::Group& g) {
  std::vector<std::string> out;
  for (const auto& c : g.children()) {
    if (auto* s = dynamic_cast<const DrawUtility::ShadowText*>(c.get())) {
      out.push_back(s->front()->text());
    } else if (auto* t = dynamic_cast<const engine::TextObject*>(c.get())) {
      out.push_back(t->text());
    } else if (c->isGroup()) {
      for (auto& s : texts(static_cast<const engine::Group&>(*c))) out.push_back(s);
    }
  }
  return out;
}

inline bool shows(const engine::Group& g, const std::string& text) {
  for (auto& t : texts(g))
    if (t == text) return true;
  return false;
}

// Pictures of this file under a group (named with or without "images/").
inline int countImages(const engine::Group& g, const std::string& file) {
  int n = 0;
  for (const auto& c : g.children()) {
    auto* i = dynamic_cast<const engine::ImageObject*>(c.get());
    if (i && !c->isRemoved() && (i->file() == file || i->file() == "images/" + file)) ++n;
    if (c->isGroup()) n += countImages(static_cast<const engine::Group&>(*c), file);
  }
  return n;
}

}  // namespace testsupport
