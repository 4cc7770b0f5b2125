/*
 * Checks that the text table covers the keys listed here and that its texts keep the exact spaces
 * and line breaks callers rely on. gameKeys builds the list, part written out and part numbered,
 * and the first test looks each key up. The later tests join fragments with numbers or split texts
 * at newlines, the way displayed text is put together, so an edit to a text that drops a space or
 * a break fails here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MultiLanguage.h"
#include "core/SystemUtility.h"

namespace {

// Every text key the game looks up.
std::vector<std::string> gameKeys() {
  // A key added to the game has to be added here as well, or its missing text goes unnoticed.
  std::vector<std::string> keys = {
      "player_name",
      "broadcast_name",
      "rival_name",
      "label_loading",
      "label_start",
      "label_total",
      "label_lot_gem",
      "label_congrats",
      "label_lot_next",
      "label_lot_none",
      "label_repair",
      "label_game_score",
      "label_game_distance",
      "label_distance_unit",
      "label_big_gem",
      "label_charity",
      "label_ready",
      "label_win",
      "label_next_challenge",
      "label_share_1",
      "label_share_2",
      "label_share_3",
      "label_login_bonus_1",
      "label_login_bonus_2",
      "label_sns_bonus",
      "label_fps_change",
      "label_setting_on",
      "label_setting_off",
      "label_setting_high",
      "label_setting_low",
      "label_gold_level",
      "label_gold_damage",
      "label_gold_retry_1",
      "label_gold_retry_2",
      "label_gold_retry_3",
      "label_gold_retry_4",
      "label_gold_prize_bike",
      "label_gold_prize_life",
      "label_gold_prize_gem",
      "label_retry_ready",
      "label_lot_video",
      "label_event_life",
      "title_setting",
      "title_player_name",
      "title_garage",
      "title_lot",
      "title_pre_event",
      "title_start_event",
      "title_end_event",
      "label_pre_event_1",
      "label_pre_event_2",
      "label_start_event_1",
      "label_start_event_2",
      "label_end_event",
      "button_ok",
      "button_cool",
      "button_thanks",
      "button_yes",
      "button_no",
      "button_retry",
      "button_no_retry",
      "button_not_now",
      "button_play",
      "button_ready",
      "button_rename",
      "button_gacha",
      "button_challenge",
      "button_bgm",
      "button_se",
      "button_fps",
      "hint_rename",
      "hint_garage",
      "sns_post_message_1",
      "sns_post_message_2",
      "sys_title_rate",
      "sys_message_rate",
      "sys_button_rate_yes",
      "sys_button_rate_no",
      "sys_button_rate_later",
      "sys_message_no_twitter_android",
      "sys_message_no_twitter_ios",
      "sys_button_no_twitter",
      "sys_message_no_facebook_android",
      "sys_message_no_facebook_ios",
      "sys_button_no_facebook",
      "sys_message_no_instagram",
      "sys_button_no_instagram",
      "sys_title_no_googleplay",
      "sys_title_no_gamecenter",
      "sys_message_no_gameservice",
      "sys_button_gameservice_login",
      "sys_button_gameservice_cancel",
      "sys_message_no_life_video",
      "sys_message_no_lot_video",
      "sys_message_no_retry_video",
      "toast_achieved_distance",
      "tip_connect_bonus",
      "tip_grade_good",
      "tip_grade_nice",
      "tip_grade_great",
      "tip_grade_wonderful",
      "tip_grade_excellent",
      "secret_name_se",
      "secret_name_dark",
      "secret_name_colorful",
      "item_db",
      "item_db2",
      "item_propeller",
      "item_motor",
      "item_cave",
      "item_rockfall",
      "item_db_gold",
      "notification_event_1",
      "notification_event_2",
      "notification_event_3",
  };
  // Numbered families start at 1 and include the upper bound, so the last keys are
  // notification_message_20, challenge_name_25 and lot_explain_12. Raising the number of texts in
  // a family means raising its bound here.
  for (int i = 1; i <= 20; ++i) keys.push_back("notification_message_" + std::to_string(i));
  for (int i = 1; i <= 25; ++i) keys.push_back("challenge_name_" + std::to_string(i));
  for (int i = 1; i <= 12; ++i) {
    keys.push_back("lot_name_" + std::to_string(i));
    keys.push_back("lot_explain_" + std::to_string(i));
  }
  return keys;
}

TEST(MultiLanguageTest, EveryKeyTheGameUsesHasText) {
  for (const std::string& key : gameKeys()) {
    // Both checks are needed: get returns an empty string for an unknown key, so the second alone
    // could not tell a missing key from one whose text is blank.
    EXPECT_TRUE(MultiLanguage::has(key)) << key;
    EXPECT_FALSE(MultiLanguage::get(key).empty()) << key;
  }
}

TEST(MultiLanguageTest, UnknownKeyGivesNoText) {
  EXPECT_FALSE(MultiLanguage::has("label_no_such_thing"));
  EXPECT_EQ(MultiLanguage::get("label_no_such_thing"), "");
}

// The spaces belong to the texts, not to the joining code: "label_lot_gem" ends with one and
// "label_gold_prize_life" begins with one. Trimming either would run the number into the word.
TEST(MultiLanguageTest, FragmentsKeepTheirSpacesWhenJoined) {
  EXPECT_EQ(MultiLanguage::get("label_lot_gem") + std::to_string(120), "Ridiz gems 120");
  EXPECT_EQ(std::to_string(3) + MultiLanguage::get("label_gold_prize_life"), "3 extra lives!!!");
  // Only the first line of the second fragment follows the number, so that text is split before
  // joining; piece 0 carries the leading space before "Ridiz".
  EXPECT_EQ(MultiLanguage::get("label_login_bonus_1") + "10" +
                SystemUtility::split(MultiLanguage::get("label_login_bonus_2"), '\n')[0],
            "I give you 10 Ridiz Gems");
}

TEST(MultiLanguageTest, MultiLineTextsSplitIntoTheirLines) {
  const std::vector<std::string> fps = SystemUtility::split(MultiLanguage::get("label_fps_change"), '\n');
  // Ten pieces mean nine newlines in the text. The count is asserted first because the indexes
  // below, up to 9, would otherwise read past the end of the vector.
  ASSERT_EQ(fps.size(), 10u);
  EXPECT_EQ(fps[3], "performance on some devices.");
  EXPECT_EQ(fps[4], "");  // the blank line between the two paragraphs
  EXPECT_EQ(fps[9], "the game. Proceed?");
  EXPECT_EQ(
      SystemUtility::split(MultiLanguage::get("label_charity"), '\n'),
      (std::vector<std::string>{"What?! Less then 25,000???", "That's kinda sad...", "I give you 1 extra life!!!"}));
}

}  // namespace
