/*
 * Reads the environment afresh at each call and keeps no copy.
 */
#include "services/Confidential.h"

#include <cstdlib>

namespace Confidential {
namespace {
std::string setting(const char* name) {
  const char* v = std::getenv(name);
  // getenv gives null for an unset name, and a std::string must not be built from null.
  return v ? std::string(v) : std::string();
}
}  // namespace

std::string TWITTER_CONSUMER_KEY() {
  return setting("PEDALRUSH_TWITTER_CONSUMER_KEY");
}
std::string TWITTER_CONSUMER_SECRET() {
  return setting("PEDALRUSH_TWITTER_CONSUMER_SECRET");
}
std::string FACEBOOK_APP_ID() {
  return setting("PEDALRUSH_FACEBOOK_APP_ID");
}

}  // namespace Confidential
