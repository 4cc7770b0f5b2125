/*
 * Builds the text and the screenshot that share wrappers pass on.
 */
#include "services/SocialShare.h"

#include "core/MultiLanguage.h"
#include "core/SystemUtility.h"
#include "engine/Runtime.h"

namespace SocialShare {

// A score of 12345 appears as "12,345" between the two translated parts.
std::string message(long long score) {
  return MultiLanguage::get("sns_post_message_1") + SystemUtility::separeteNumberWithComma(score) +
         MultiLanguage::get("sns_post_message_2");
}

bool capture(const std::string& fileName) {
  return engine::captureScreen(fileName);
}

}  // namespace SocialShare
