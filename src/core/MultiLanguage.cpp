/*
 * Serves the game's texts by key from a table built into the program. ENGLISH is laid out by topic
 * for people to edit; SORTED holds the same rows ordered by key, which is what the binary search
 * in find depends on. Both get and has go through find, so they agree on which keys exist. The
 * tables are constants, so there is no loading step, no order of calls to keep, and lookups from
 * several threads do not disturb each other.
 */
#include "core/MultiLanguage.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <utility>

namespace {

using Entry = std::pair<std::string_view, std::string_view>;

// Only English exists; every lookup goes to it. Kept in the program's
// read-only data, sorted once at compile time.
constexpr Entry ENGLISH[] = {
    {"player_name", "You"},
    {"broadcast_name", "James"},
    {"rival_name", "Lucifer"},
    {"label_loading", "Now loading..."},
    {"label_start", "start"},
    {"label_total", "Total distance"},
    {"label_lot_gem", "Ridiz gems "},
    {"label_congrats", "Congratulations!!!"},
    {"label_lot_next", "What's next:"},
    {"label_lot_none", "None"},
    {"label_repair", "Watch a video and get a life!!"},
    {"label_repair_gift", "All bikes broken...\nHave one fixed for free??"},
    {"label_game_score", "Score:"},
    {"label_game_distance", "Distance:"},
    {"label_distance_unit", "m"},
    {"label_big_gem", "Ridiz gems"},
    {"label_charity", "What?! Less then 25,000???\nThat's kinda sad...\nI give you 1 extra life!!!"},
    {"label_ready", "Ready!"},
    {"label_win", "You beat"},
    {"label_next_challenge", "Next challenge"},
    {"label_share_1", "Best run eva"},
    {"label_share_2", "Show replay"},
    {"label_share_3", "Brag score"},
    {"label_login_bonus_1", "I give you "},
    {"label_login_bonus_2", " Ridiz Gems\nas a daily login bonus!!!\nGo spend it all in\nChief's Prize Shack!!!!!"},
    {"label_sns_bonus", "Thank you for sharing!!!\nI give you 5 extra lives!!!"},
    {"label_fps_change",
     "Changing the FPS\n(high or low frame rate)\nmay improve the game\nperformance on some devices.\n\nFPS will be "
     "changed\nif you press OK and\nboot up this game once again.\nPressing OK will shut down\nthe game. Proceed?"},
    {"label_fps_change_restart",
     "Changing the FPS\n(high or low frame rate)\nmay make the game\nrun more smoothly.\n\nPressing OK changes it\nand "
     "starts the game\nagain right away.\nProceed?"},
    {"label_setting_on", "ON"},
    {"label_setting_off", "OFF"},
    {"label_setting_high", "HIGH"},
    {"label_setting_low", "LOW"},
    {"label_gold_level", "Lv"},
    {"label_gold_damage", "Damage:"},
    {"label_gold_retry_1", "Watch a video and try again???"},
    {"label_gold_retry_gift", "Missed da pot?? Try again???"},
    {"label_gold_retry_2", "U got 1 Ridiz Gem in da next run!!!"},
    {"label_gold_retry_3", "U got 2 Ridiz Gems in da next run!!!"},
    {"label_gold_retry_4", "I give u all 3 Ridiz Gems now!!!"},
    {"label_gold_prize_bike", "A new bicycle!!!"},
    {"label_gold_prize_life", " extra lives!!!"},
    {"label_gold_prize_gem", " Ridiz Gems!!!"},
    {"label_retry_ready", "READY???"},
    {"label_lot_video", "You're out of Gems!!\nWatch a video and\nget 10 Ridiz Gems???"},
    {"label_lot_gift", "You're out of Gems!!\nHave 10 Ridiz Gems\non the house???"},
    {"label_event_life", "Gold Pot Party!!\nSun 6:00AM - 6:00PM"},

    // Dialog titles.
    {"title_setting", "Settings"},
    {"title_player_name", "Your name"},
    {"title_garage", "Garage"},
    {"title_lot", "You got..."},
    {"title_pre_event", "Coming Sunday!!"},
    {"title_start_event", "It's Party Time!!"},
    {"title_end_event", "Party's over!!"},

    // Event announcements.
    {"label_pre_event_1", "Gold Pot Party this Sunday!!!"},
    {"label_pre_event_2", "Every run is a gold run\nand costs no life!!!\nSun 6:00AM - 6:00PM"},
    {"label_start_event_1", "Gold Pot Party is ON!!!"},
    {"label_start_event_2", "Every run is a gold run\nand costs no life!!!\nSmash them pots till 6:00PM!!"},
    {"label_end_event", "See ya next Sunday!!!"},

    // Button captions. The setting captions are followed by ON/OFF or HIGH/LOW.
    {"button_ok", "OK"},
    {"label_daily_race", "Daily Race"},
    {"button_daily_race", "Daily Race"},
    {"label_daily_rank_sending", "Sending your ride..."},
    {"label_daily_rank_offline", "Offline: your ride is kept"},
    {"label_daily_rank_checking", "Being checked..."},
    {"label_daily_rank_rejected", "Not posted"},
    {"label_daily_rank", "Today: #"},
    {"label_daily_rank_of", " of "},
    {"label_board_today", "Today"},
    {"label_board_week", "This week"},
    {"label_board_alltime", "All time"},
    {"label_board_offline", "Offline"},
    {"label_board_loading", "Loading..."},
    {"label_board_empty", "No rides yet"},
    {"button_cool", "Cool!!"},
    {"button_thanks", "Thanks!!"},
    {"button_yes", "Yes!!"},
    {"button_no", "No"},
    {"button_retry", "Retry!!"},
    {"button_no_retry", "Nah"},
    {"button_not_now", "Not now"},
    {"button_play", "PLAY"},
    {"button_vibration", "Vibration "},
    {"button_ready", "GO!!"},
    {"button_rename", "Rename"},
    {"button_gacha", "Draw!!"},
    {"button_challenge", "Bring it on!!"},
    {"button_bgm", "Music "},
    {"button_se", "Sounds "},
    {"button_fps", "FPS "},
    // Asked before the back key ends the game.
    {"label_quit", "Leaving already??"},
    {"label_quit_saved", "Your rides and gems are saved."},
    {"button_quit", "Quit"},
    {"button_keep_playing", "Keep playing"},

    // Hints.
    {"hint_rename", "Up to 15 bytes (\xC3\xA4, \xC3\x9F: 2 each)"},
    {"hint_rename_not_drawable", "Our font can't draw that one"},
    {"hint_garage", "Pick your ride!!"},

    // Share message: the score goes between the two parts.
    {"sns_post_message_1", "I just scored "},
    {"sns_post_message_2", " points in Pedal Rush!!! Beat that!!! #PedalRush"},

    // Native alerts.
    {"sys_title_rate", "Rate Pedal Rush"},
    {"sys_message_rate", "Having fun?? Give us some stars!!!"},
    {"sys_button_rate_yes", "Sure!!"},
    {"sys_button_rate_no", "No thanks"},
    {"sys_button_rate_later", "Later"},
    {"sys_message_no_twitter_android", "Twitter app not found.\nInstall it and try again!!"},
    {"sys_message_no_twitter_ios", "No Twitter account found.\nSet one up in Settings and try again!!"},
    {"sys_button_no_twitter", "OK"},
    {"sys_message_no_facebook_android", "Facebook app not found.\nInstall it and try again!!"},
    {"sys_message_no_facebook_ios", "No Facebook account found.\nSet one up in Settings and try again!!"},
    {"sys_button_no_facebook", "OK"},
    {"sys_message_no_instagram", "Instagram app not found.\nInstall it and try again!!"},
    {"sys_button_no_instagram", "OK"},
    {"sys_title_no_googleplay", "Google Play Games"},
    {"sys_title_no_gamecenter", "Game Center"},
    {"sys_message_no_gameservice", "You're not signed in.\nSign in now??"},
    {"sys_button_gameservice_login", "Sign in"},
    {"sys_button_gameservice_cancel", "Cancel"},
    {"sys_message_no_life_video", "No video right now...\nHave a life anyway!!!"},
    {"sys_message_no_lot_video", "No video right now...\nHave 10 Ridiz Gems anyway!!!"},
    {"sys_message_no_retry_video", "No video right now...\nGo try again anyway!!!"},

    // Race texts.
    {"toast_achieved_distance", "m achieved!!!"},
    {"tip_connect_bonus", "Connect bonus!! +"},
    {"tip_grade_good", "Good!! +"},
    {"tip_grade_nice", "Nice!! +"},
    {"tip_grade_great", "Great!!! +"},
    {"tip_grade_wonderful", "Wonderful!!! +"},
    {"tip_grade_excellent", "EXCELLENT!!!! +"},
    {"secret_name_se", "Secret sounds!!"},
    {"secret_name_dark", "Dark mode!!"},
    {"secret_name_colorful", "Colorful mode!!"},
    // Our own boards and achievements (desktop and the browser).
    {"title_ranking", "Rankings"},
    {"title_achievements", "Achievements"},
    {"tab_board_score", "Best scores"},
    {"tab_board_distance", "Longest rides"},
    {"tab_board_online", "Online"},
    {"label_board_you", "You"},
    {"label_board_unknown", "-"},
    {"label_achievement_locked", "Not yet"},
    {"label_achievement_done", "Unlocked!!"},
    {"label_achievement_count", " of 20 unlocked"},
    {"label_achievement_days", "days"},
    {"label_achievement_minutes", "min"},
    {"label_new_best", "New best!"},
    {"toast_achievement", "Achievement unlocked!!"},
    {"label_share_progress", "Making your video... "},
    {"sys_message_share_saved_1", "Your video is saved in\n"},
    {"sys_message_share_saved_2", "\n\nThe share text is on\nyour clipboard too!!"},
    {"sys_message_share_failed", "The video could not be made...\nThe share text is on\nyour clipboard anyway!!"},
    {"sys_message_share_copied", "The share text is on\nyour clipboard!!\nPaste it anywhere!!"},
    {"sys_message_share_failed_web", "Sharing didn't work here...\nTry again later!!"},
    {"achievement_name_hiscore_100k", "100K Club"},
    {"achievement_ask_hiscore_100k", "Score 100,000 in one run"},
    {"achievement_name_hiscore_500k", "Half a Million"},
    {"achievement_ask_hiscore_500k", "Score 500,000 in one run"},
    {"achievement_name_hiscore_1m", "Millionaire"},
    {"achievement_ask_hiscore_1m", "Score 1,000,000 in one run"},
    {"achievement_name_hiscore_3m", "Triple Millionaire"},
    {"achievement_ask_hiscore_3m", "Score 3,000,000 in one run"},
    {"achievement_name_hiscore_5m", "Pedal Legend"},
    {"achievement_ask_hiscore_5m", "Score 5,000,000 in one run"},
    {"achievement_name_long_ride_1km", "First Kilometre"},
    {"achievement_ask_long_ride_1km", "Ride 1,000 m in one run"},
    {"achievement_name_long_ride_3km", "Long Haul"},
    {"achievement_ask_long_ride_3km", "Ride 3,000 m in one run"},
    {"achievement_name_long_ride_5km", "Iron Legs"},
    {"achievement_ask_long_ride_5km", "Ride 5,000 m in one run"},
    {"achievement_name_total_distance_10km", "Road Tripper"},
    {"achievement_ask_total_distance_10km", "Ride 10,000 m in all"},
    {"achievement_name_total_distance_30km", "Globetrotter"},
    {"achievement_ask_total_distance_30km", "Ride 30,000 m in all"},
    {"achievement_name_ridiz_gem_100", "Gem Pocket"},
    {"achievement_ask_ridiz_gem_100", "Earn 100 Ridiz gems"},
    {"achievement_name_ridiz_gem_300", "Gem Sack"},
    {"achievement_ask_ridiz_gem_300", "Earn 300 Ridiz gems"},
    {"achievement_name_ridiz_gem_500", "Gem Hoard"},
    {"achievement_ask_ridiz_gem_500", "Earn 500 Ridiz gems"},
    {"achievement_name_lot", "Lucky Dipper"},
    {"achievement_ask_lot", "Make 30 lottery draws"},
    {"achievement_name_start_session_time", "Around the Clock"},
    {"achievement_ask_start_session_time", "Play in all eight 3-hour slots"},
    {"achievement_name_fq_play", "Every Single Day"},
    {"achievement_ask_fq_play", "Play 7 days in a row"},
    {"achievement_name_total_session", "One Hour In"},
    {"achievement_ask_total_session", "Play 60 minutes in all"},
    {"achievement_name_share", "Show-off"},
    {"achievement_ask_share", "Share a run"},
    {"achievement_name_login_bonus_30", "Bonus Thirty"},
    {"achievement_ask_login_bonus_30", "Get a login bonus of 30 gems"},
    {"achievement_name_login_bonus_100", "Bonus Hundred"},
    {"achievement_ask_login_bonus_100", "Get a login bonus of 100 gems"},

    // Race texts.
    {"toast_save_not_kept", "Can't save your progress\nright now!!! Keep riding,\nI'll keep trying!"},
    {"toast_save_kept_again", "Your progress is saved\nagain!!! Told ya!"},
    {"toast_save_memory_only", "This browser keeps no saves!!!\nYour progress is gone\nwhen you leave the page!"},
    {"item_db", "Magic pot!!"},
    {"item_db2", "Big magic pot!!"},
    {"item_db_gold", "Gold pot!!"},
    {"item_propeller", "Propeller!!"},
    {"item_motor", "Motor!!"},
    {"item_cave", "Cave light!!"},
    {"item_rockfall", "Helmet!!"},

    // Notifications.
    {"notification_event_1", "Gold Pot Party tomorrow!!! Sun 6:00AM - 6:00PM"},
    {"notification_event_2", "Gold Pot Party is ON!!! Every run is a gold run!!!"},
    {"notification_event_3", "Gold Pot Party ends at 6:00PM!!! Last chance!!!"},
    {"notification_message_1", "Your bike misses you!!!"},
    {"notification_message_2", "Lucifer says you're chicken!!!"},
    {"notification_message_3", "Your lives are full. Go ride!!!"},
    {"notification_message_4", "James is bored. Give him a race to shout about!!!"},
    {"notification_message_5", "Ridiz gems are waiting on the road!!!"},
    {"notification_message_6", "The magic pot is hungry!!!"},
    {"notification_message_7", "Can you beat your best today???"},
    {"notification_message_8", "Chief's Prize Shack is open!!!"},
    {"notification_message_9", "Those crows won't chase themselves!!!"},
    {"notification_message_10", "One more run. Just one!!!"},
    {"notification_message_11", "Your next rival is getting cocky!!!"},
    {"notification_message_12", "Pedal, pedal, PEDAL!!!"},
    {"notification_message_13", "The cannons are loaded and waiting!!!"},
    {"notification_message_14", "Come back and break some records!!!"},
    {"notification_message_15", "Daily login bonus: don't let the streak die!!!"},
    {"notification_message_16", "Lucifer took your spot. Take it back!!!"},
    {"notification_message_17", "The cave got darker without you!!!"},
    {"notification_message_18", "Your helmet is gathering dust!!!"},
    {"notification_message_19", "Time for a quick ride??"},
    {"notification_message_20", "We saved you a seat on the bike!!!"},

    // Challenge rivals.
    {"challenge_name_1", "Tiny Tim"},
    {"challenge_name_2", "Granny Spokes"},
    {"challenge_name_3", "Chubby Chuck"},
    {"challenge_name_4", "Lazy Larry"},
    {"challenge_name_5", "Pizza Pete"},
    {"challenge_name_6", "Dizzy Daisy"},
    {"challenge_name_7", "Mailman Mike"},
    {"challenge_name_8", "Bubble Bob"},
    {"challenge_name_9", "Sneaky Sam"},
    {"challenge_name_10", "Rocket Rita"},
    {"challenge_name_11", "Captain Crank"},
    {"challenge_name_12", "Wheelie Will"},
    {"challenge_name_13", "Mad Max Pedals"},
    {"challenge_name_14", "Lady Lightning"},
    {"challenge_name_15", "Big Bertha"},
    {"challenge_name_16", "Ninja Nick"},
    {"challenge_name_17", "Turbo Tina"},
    {"challenge_name_18", "Doctor Derailleur"},
    {"challenge_name_19", "Thunder Thighs"},
    {"challenge_name_20", "Iron Ivan"},
    {"challenge_name_21", "Mister Mountain"},
    {"challenge_name_22", "Queen Cadence"},
    {"challenge_name_23", "The Flying Chief"},
    {"challenge_name_24", "Lucifer's Brother"},
    {"challenge_name_25", "LUCIFER"},

    // Skills.
    {"lot_name_1", "Higher jumps"},
    {"lot_explain_1", "Every jump is a\nSUPER jump!!!"},
    {"lot_name_2", "Longer magic pot"},
    {"lot_explain_2", "The magic pot ride\nlasts twice as long!!!"},
    {"lot_name_3", "Bigger lights"},
    {"lot_explain_3", "Caves are way\nless dark!!!"},
    {"lot_name_4", "No more Lucifer"},
    {"lot_explain_4", "Lucifer stays home\nthis time!!!"},
    {"lot_name_5", "Bike repair"},
    {"lot_explain_5", "All your bikes\nare fixed up!!!"},
    {"lot_name_6", "Weirder magic pot"},
    {"lot_explain_6", "The magic pot\nlooks kinda weird..."},
    {"lot_name_7", "Weirder magic pot"},
    {"lot_explain_7", "The magic pot\nlooks even weirder..."},
    {"lot_name_8", "Weirdest magic pot"},
    {"lot_explain_8", "The magic pot\nlooks REALLY weird..."},
    {"lot_name_9", "Uglier birds"},
    {"lot_explain_9", "Crows come first\nand they're ugly..."},
    {"lot_name_10", "Uglier cannons"},
    {"lot_explain_10", "The cannons look\nkinda ugly..."},
    {"lot_name_11", "Weirder cave"},
    {"lot_explain_11", "The spikes look\nkinda weird..."},
    {"lot_name_12", "Big gem bonus"},
    {"lot_explain_12", "Start the run with\none big gem!!!"},
};

// Declaring the result constexpr forces the whole sort to happen during the build, so a lookup
// finds the table ready even while other files' globals are still being set up. A new row can
// therefore go anywhere in ENGLISH, beside the texts it belongs with, and needs no sorting by
// hand. The rows hold views of string literals, which live as long as the program, so nothing here
// can be left pointing at freed text.
constexpr auto SORTED = [] {
  // The length is taken from ENGLISH itself, so adding or removing a row needs no count kept in
  // step. It is a std::array because a function cannot return a built-in array. Its rows start as
  // empty pairs, and the copy below fills every one of them.
  std::array<Entry, std::size(ENGLISH)> a{};
  // ENGLISH is constant and cannot be sorted in place, so the sort works on this copy. Only the
  // views are copied; both tables point at the same letters.
  std::copy(std::begin(ENGLISH), std::end(ENGLISH), a.begin());
  // Keys are ordered byte by byte, with no regard to language or to the value of digits:
  // "challenge_name_10" comes after "challenge_name_1" but before "challenge_name_2". Code that
  // walked SORTED would not meet the rivals in the order 1 to 25. The texts take no part in the
  // comparison, and std::sort promises no order between equal keys, which is one more reason for
  // the check on repeated keys below.
  std::sort(a.begin(), a.end(), [](const Entry& x, const Entry& y) { return x.first < y.first; });
  // The closing parentheses call the lambda on the spot. Without them SORTED would be the lambda
  // itself, not the table it returns.
  return a;
}();
// Sorting puts equal keys side by side, so comparing each row with its neighbour is enough to find
// a repeat; run on ENGLISH, the same test would miss two equal keys with other rows between them.
// Reaching end() means that no pair matched. Without this check a repeated key would still build,
// and the search would return whichever row the sort happened to leave first, hiding the other
// text. Only keys have to differ: "label_daily_race" and "button_daily_race" share the text "Daily
// Race" and pass.
static_assert(std::adjacent_find(SORTED.begin(), SORTED.end(),
                                 [](const Entry& x, const Entry& y) { return x.first == y.first; }) == SORTED.end(),
              "a text key is in the table twice");

// Returns the row of a key, or null when the table has none, so callers have to test the result
// before reading it. The pointer leads into SORTED and stays good for the life of the program;
// nobody has to free it. The match is exact, with case and spaces counting, so "Button_ok" does
// not find "button_ok". Taking a string_view means that the search itself makes no copy of the
// key.
const Entry* find(std::string_view key) {
  // Finds the first row whose key is not less than the one asked for, halving the range at each
  // step. This comparison takes a row and a bare key, so the sort's lambda, which takes two rows,
  // cannot be reused, but both have to order keys by the same rule. If one were changed alone, say
  // to ignore case, the search could turn the wrong way and miss keys that are in the table.
  auto it = std::lower_bound(SORTED.begin(), SORTED.end(), key,
                             [](const Entry& e, std::string_view k) { return e.first < k; });
  // lower_bound gives a place, not a match, so the key has to be compared again. Asking for
  // "challenge_name_26" lands on "challenge_name_3", the next key in byte order, and gives null. A
  // key that sorts after the whole table, such as "zzz", gives end(), which must not be read; that
  // is why the test against end() stands first and && skips the second test. &*it turns the
  // iterator into the plain pointer that find returns.
  return it != SORTED.end() && it->first == key ? &*it : nullptr;
}

}  // namespace

namespace MultiLanguage {

std::string get(const std::string& key) {
  // An unknown key shows nothing rather than a raw key on screen.
  const Entry* e = find(key);
  // Both branches are spelled out as std::string because a string_view does not turn into one by
  // itself. The empty string returned for an unknown key looks the same as a row whose text is
  // empty; a caller that has to tell them apart needs has.
  return e ? std::string(e->second) : std::string();
}

// Tells whether get would find a row for this key, without building a string. It is true for
// "challenge_name_25" and false for "challenge_name_26". A row counts even if its text is empty,
// since only the key is looked at.
bool has(const std::string& key) {
  return find(key) != nullptr;
}

}  // namespace MultiLanguage
