#pragma once
// The contact sheet: every picture scaled into a labelled cell, for review.
#include <cairo.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ag {

struct Thumb {
  std::string name;
  int w = 0, h = 0;  // the picture's own size
  cairo_surface_t* small = nullptr;
};

Thumb makeThumb(cairo_surface_t* picture, const std::string& name);
void destroyThumb(Thumb& t);
void writeContactSheet(const std::vector<Thumb>& thumbs, const std::filesystem::path& file);

}  // namespace ag
