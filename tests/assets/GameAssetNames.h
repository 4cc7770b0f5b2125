/*
 * Builds the lists of file names that the asset tests walk when they check the generated pictures
 * and sounds. Numbered families are expanded through range and num, while single names are written
 * out. Image names come back bare, so a caller reading from disk puts "images/" in front, whereas
 * sound names already start with "audios/". The sound groups are separate because the group
 * decides folder and extension, and the tests also use it to pick loops and loudness targets.
 */
#pragma once
// The image and sound files the game asks for, every family expanded.
#include <cstdio>
#include <string>
#include <vector>

namespace asset_names {

// Pads with zeros up to width and never shortens: num(7, 2) gives "07", num(12, 2) gives "12", and
// width 0 leaves the number as it is.
inline std::string num(int n, int width = 0) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, n);
  return buf;
}

// Appends to out without clearing it, so calls can be chained on one list. Both ends are included,
// and a greater than b adds nothing.
inline void range(std::vector<std::string>& out, const std::string& pre, int a, int b, const std::string& post,
                  int width = 0) {
  for (int i = a; i <= b; ++i) out.push_back(pre + num(i, width) + post);
}

// The image names the game asks for, families expanded.
inline std::vector<std::string> gameImages() {
  std::vector<std::string> v;
  range(v, "back_", 1, 10, ".png");
  // The numbers jump from 10 to 18, so names 11 to 17 are not in the list and no test asks for
  // them. Everything starting with "back_", the dark and colorful sets included, is also held to
  // 640 by 960 by the manifest test.
  range(v, "back_", 18, 40, ".png");
  range(v, "back_dark_", 1, 3, ".png");
  range(v, "back_colorful_", 1, 3, ".png");
  range(v, "rider", 1, 4, ".png");
  range(v, "player", 1, 4, ".png");
  range(v, "gimmick_jumpramp_", 1, 4, ".png");
  range(v, "gimmick_cannon_", 1, 8, ".png");
  range(v, "gimmick_bridge_", 1, 6, ".png");
  range(v, "gimmick_bridgebom_", 1, 6, ".png");
  range(v, "eff_trap_", 1, 6, ".png");
  range(v, "item_db_lot", 1, 3, ".png");
  range(v, "item_db_ex", 1, 4, ".png");
  // Two numbers per name: ten pots with six pictures each give 60 entries, from
  // item_db_gold1_1.png to item_db_gold10_6.png.
  for (int pot = 1; pot <= 10; ++pot) range(v, "item_db_gold" + num(pot) + "_", 1, 6, ".png");
  // Width 2 makes these challenge_01.png to challenge_25.png; the file names on disk must carry
  // the same zero.
  range(v, "challenge_", 1, 25, ".png", 2);
  range(v, "lot_", 0, 6, ".png", 2);
  range(v, "winner_", 1, 3, ".png");
  for (const char* k : {"close", "next", "pause"}) v.push_back(std::string("button_kind_") + k + ".png");
  for (const char* k : {"score", "ride", "road", "gem", "lot", "clock", "streak", "share", "bonus"})
    v.push_back(std::string("medal_") + k + ".png");
  for (const char* k : {"achievement", "facebook", "garage", "heart", "heart_gold", "instagram", "lot_icon", "movie",
                        "play", "ranking", "setting", "share", "treasure", "true", "twitter"})
    v.push_back(std::string("button_") + k + ".png");
  // The manifest tests expect names with this prefix to fill 640 by 960; tobrel_ad_close, listed
  // further down, is their one exception.
  for (const char* k : {"slimepop", "skyhopper", "sushitower", "nekocafe", "rocketgolf"})
    v.push_back(std::string("tobrel_ad_") + k + ".png");
  // Names that follow no series. One added here is also checked for a clear margin at its edges,
  // unless the manifest test lists it as filling its frame.
  for (const char* n : {"player_locked",
                        "enemy",
                        "gimmick_sun",
                        "ground_grass",
                        "ground_grass2",
                        "item_score",
                        "item_db",
                        "broken_pot_left",
                        "broken_pot_right",
                        "item_propeller",
                        "item_motor",
                        "item_cave",
                        "item_rockfall",
                        "model_motor",
                        "model_propeller_rod",
                        "model_propeller_wing",
                        "model_met",
                        "model_cave",
                        "eff_cave",
                        "effect_4star",
                        "effect_cannon",
                        "effect_propeller",
                        "effect_smoke",
                        "effect_shiny",
                        "whiteout",
                        "crow",
                        "crow2",
                        "rockfall",
                        "lot",
                        "lot_second",
                        "title",
                        "jumpbutton",
                        "badge",
                        "badge_base",
                        "frame_heart",
                        "frame_pazuno",
                        "ranking_line",
                        "dialog_back",
                        "dialog_back1",
                        "mydialog_button_black",
                        "costume_cursor",
                        "result_normal",
                        "result_balloon2",
                        "gold_level",
                        "gold_mode_title",
                        "damage_gauge",
                        "damage_gauge_mask",
                        "damage_gauge_frame",
                        "missed",
                        "toast_gold_mode",
                        "toast_gold_pot",
                        "toast_magic_pot",
                        "sumanee",
                        "scroll_blocker",
                        "tobrel_ad_close"})
    v.push_back(std::string(n) + ".png");
  return v;
}

// Tested as loops of 30 to 60 seconds. Being inline, the list is one object shared by all the
// sources that include this header.
inline const std::vector<std::string> kMusic = {"title", "pazuno", "pazuno2", "pazuno3", "fever"};
// Names must stay unique across the three sound lists, since the level test looks up its target by
// the file name without folder or extension.
inline const std::vector<std::string> kEventSounds = {"jump1", "jump2",  "jump3",    "hit",   "start",
                                                      "lot",   "result", "jumpramp", "cannon"};
// Both platform copies of these must join end to start without a click.
inline const std::vector<std::string> kMixedSounds = {"crow", "propeller", "motor", "rock", "donabe"};

// The sound files the game loads, per platform.
inline std::vector<std::string> gameSounds() {
  // The result has 33 entries: 5 music files, 9 event sounds twice and 5 mixed sounds twice.
  std::vector<std::string> v;
  for (auto& k : kMusic) v.push_back("audios/" + k + ".mp3");
  for (auto& k : kEventSounds) {
    // Event sounds are WAV for Android but MP3 for iOS, while the mixed sounds below are MP3 on
    // both.
    v.push_back("audios/android/" + k + ".wav");
    v.push_back("audios/ios/" + k + ".mp3");
  }
  for (auto& k : kMixedSounds) {
    v.push_back("audios/android/" + k + ".mp3");
    v.push_back("audios/ios/" + k + ".mp3");
  }
  return v;
}

}  // namespace asset_names
