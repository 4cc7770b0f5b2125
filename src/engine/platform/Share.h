#pragma once
// The system share sheet. Desktops have none: canPost answers false and
// show reports "cancelled" at once. A platform (or a test) installs its own
// sheet with setSheet.
#include <functional>
#include <memory>
#include <string>

namespace engine::share {

// Service names: "twitter", "facebook".
using Done = std::function<void(const std::string& action)>;  // "sent" or "cancelled"

class Sheet {
 public:
  virtual ~Sheet() = default;
  virtual bool canPost(const std::string& service) = 0;
  virtual void show(const std::string& service, const std::string& message, const std::string& imagePath,
                    const std::string& url, Done done) = 0;
};

bool canPost(const std::string& service);
// Opens the sheet for the service with a message, an image file (may be
// empty) and a link (may be empty). done receives exactly one action.
void show(const std::string& service, const std::string& message, const std::string& imagePath, const std::string& url,
          Done done);
// Null puts back the desktop's absent sheet.
void setSheet(std::shared_ptr<Sheet> s);

}  // namespace engine::share
