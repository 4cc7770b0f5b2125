#pragma once
// The social networks' application credentials. They are settings, never
// compiled in: each is read from the environment variable of the same name
// prefixed with PEDALRUSH_ (empty when unset). Never log or show them.
#include <string>

namespace Confidential {
std::string TWITTER_CONSUMER_KEY();
std::string TWITTER_CONSUMER_SECRET();
std::string FACEBOOK_APP_ID();
}  // namespace Confidential
