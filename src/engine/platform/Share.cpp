// The share sheet: absent on desktop, replaceable by a platform's own.
#include "engine/platform/Share.h"

namespace engine::share {

namespace {
std::shared_ptr<Sheet> g_sheet;
}

bool canPost(const std::string& service) {
  return g_sheet && g_sheet->canPost(service);
}

void show(const std::string& service, const std::string& message, const std::string& imagePath, const std::string& url,
          Done done) {
  auto sheet = g_sheet;  // a sheet may replace itself while it answers
  if (!sheet || !sheet->canPost(service)) {
    if (done) done("cancelled");
    return;
  }
  sheet->show(service, message, imagePath, url, std::move(done));
}

void setSheet(std::shared_ptr<Sheet> s) {
  g_sheet = std::move(s);
}

}  // namespace engine::share
