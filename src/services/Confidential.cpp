#include "services/Confidential.h"

#include <cstdlib>

namespace Confidential {
namespace {
std::string setting(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}
}  // namespace

const std::string& TWITTER_CONSUMER_KEY() {
  static const std::string v = setting("PEDALRUSH_TWITTER_CONSUMER_KEY");
  return v;
}
const std::string& TWITTER_CONSUMER_SECRET() {
  static const std::string v = setting("PEDALRUSH_TWITTER_CONSUMER_SECRET");
  return v;
}
const std::string& FACEBOOK_APP_ID() {
  static const std::string v = setting("PEDALRUSH_FACEBOOK_APP_ID");
  return v;
}

}  // namespace Confidential
