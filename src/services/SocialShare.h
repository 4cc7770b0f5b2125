#pragma once
// Pieces the share wrappers have in common.
#include <string>

namespace SocialShare {
// "sns_post_message_1" + score with thousands separators + "sns_post_message_2".
std::string message(long long score);
// Captures the whole screen into the temporary directory under fileName.
bool capture(const std::string& fileName);
}  // namespace SocialShare
