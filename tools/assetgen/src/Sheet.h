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

// The spectrogram sheet: one row per sound, time across, frequency up on a
// log scale, with the phone-speaker band (300 Hz to 5 kHz) marked.
struct SpectrumRow {
  std::string key;
  std::string summary;  // the measured levels
  std::string problem;  // empty when on target
  const std::vector<float>* samples = nullptr;
};
// A review sheet of existing PNGs (race screenshots): each scaled to
// `cellWidth` and labelled with its file name, `columns` to a row.
void writeTileSheet(const std::vector<std::filesystem::path>& pictures, int columns, int cellWidth,
                    const std::filesystem::path& file);

void writeSpectrogramSheet(const std::vector<SpectrumRow>& rows, const std::filesystem::path& file);

}  // namespace ag
