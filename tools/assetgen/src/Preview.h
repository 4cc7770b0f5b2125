#pragma once
#include <filesystem>

namespace ag {
// A race-like scene composed from the written pictures at the scales the
// game shows them, so their sizes can be judged together.
void writeScalePreview(const std::filesystem::path& outDir, const std::filesystem::path& file);
// Dialog pictures layered as the dialogs show them.
void writeDialogPreview(const std::filesystem::path& outDir, const std::filesystem::path& file);
}  // namespace ag
