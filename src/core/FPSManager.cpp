#include "core/FPSManager.h"

#include <string>

#include "core/SystemUtility.h"
#include "engine/BoundedRead.h"
#include "engine/Platform.h"

namespace {
bool changeable = false;
std::optional<int> current;

std::optional<int> parse(const std::string& content) {
  if (content == "30") return 30;
  if (content == "60") return 60;
  return std::nullopt;
}
}  // namespace

namespace FPSManager {

void init() {
  changeable = SystemUtility::isAndroid() || SystemUtility::isSimulator();
  if (!changeable) {
    current = 60;
    return;
  }
  const std::string path = engine::documentsPath(FILE_NAME);
  if (!engine::fileExists(path)) {
    engine::writeFileAtomic(path, "60");
    current = 60;
    return;
  }
  std::optional<std::string> content = engine::readFileOf(engine::FileKind::FrameRate, path);
  current = content ? parse(*content) : std::nullopt;
}

bool canChangeFPS() {
  return changeable;
}

std::optional<int> getCurrentFPS() {
  return current;
}

void changeFPS() {
  if (!changeable) return;
  engine::writeFileAtomic(engine::documentsPath(FILE_NAME), current == 60 ? "30" : "60");
}

}  // namespace FPSManager
