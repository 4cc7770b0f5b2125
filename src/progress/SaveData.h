#pragma once
// The player's progress and settings: one process-wide JSON object with the
// sections "main" and "tobrel", mirrored to one file in the documents
// directory whenever a caller asks with save(). Reads return the key's
// default when it is absent (or holds a value of the wrong type); writes
// touch memory only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/platform/Platform.h"

namespace SaveData {

inline constexpr const char* FILE_NAME = "_902114385_quarnel_save.dat";
// The real file is a few kilobytes and three levels deep (root, sections,
// the hour bands); anything far beyond that was not written by the game.
inline constexpr std::size_t MAX_FILE_BYTES = 1 << 20;
inline constexpr int MAX_NESTING = 16;

// Reads the file into memory. False (memory untouched) when there is no
// file. A file that does not decode into an object, is larger than
// MAX_FILE_BYTES or nests deeper than MAX_NESTING is moved aside as
// FILE_NAME + ".damaged-YYYYMMDD-HHMMSS" and false is returned, so the
// caller starts afresh as on a first start. Broken UTF-8 in its texts is
// read as U+FFFD, keeping every other value; the original bytes are then
// copied aside under the same kind of name. Temporary files left by a save
// that died part-way are removed first.
bool load();
// Hands the whole object to the engine's writer, which writes it atomically
// off the frame, in order; false when that fails (memory stays).
bool save();
// Replaces memory with the creation values; does not write the file.
void init();

// Numbers read back into their range: counts below their least value or
// past what an int holds read as the nearest end; times are never before
// the epoch (0 stays "none").

// ---- section "main" ----
// A short buzz on each jump where the device can vibrate; on until turned
// off (an older save has no such key). Changed through Progress::setVibration.
bool isVibrationOn();
void setVibrationFlg(bool on);
bool isBGMOn();
void setBGMFlg(bool on);
bool isSEOn();
void setSEFlg(bool on);
bool isNotificationOn();
void setNotificationFlg(bool on);
std::string getPlayerName();
// Stored as valid UTF-8, cut to MAX_PLAYER_NAME bytes on a character boundary.
void setPlayerName(const std::string& name);
int getChallengeNo();
void setChallengeNo(int n);
int64_t getChallengeTargetScore();
void setChallengeTargetScore(int64_t score);
int64_t getBestScore();
void setBestScore(int64_t score);
int64_t getTotalDistance();
void setTotalDistance(int64_t metres);
int getLotGemNum();
void setLotGemNum(int n);
int getAllLotGemNum();
void setAllLotGemNum(int n);
int getLotLimitCount();
void setLotLimitCount(int n);
int getSkillNo();  // 0 (none) to 12; anything else stored reads as 0
void setSkillNo(int n);
int getLife();
void setLife(int n);
int64_t getLifeTime();
void setLifeTime(int64_t epochSeconds);

// ---- section "tobrel" ----
// The stored id as text (a numeric id in decimal). Reading it without one
// stored stores a fresh id and writes the file.
std::string getTobrelUID();
void setTobrelUID(const nlohmann::json& id);
int getGameModeIndex();
void setGameModeIndex(int n);
bool isRateDone();
void setRateDone(bool done);
int64_t getLastRateTime();
void setLastRateTime(int64_t epochSeconds);
int getTotalGachaCount();
void setTotalGachaCount(int n);
std::array<bool, 8> getStartTimeRangeFlgs();
void setStartTimeRangeFlgs(const std::array<bool, 8>& flags);
std::string getLastPlayedYear();  // two digits, "%y"
void setLastPlayedYear(const std::string& yy);
std::string getLastPlayedDay();  // three digits, "%j"
void setLastPlayedDay(const std::string& ddd);
// Both of the above, for the given local day.
void setLastPlayed(const engine::LocalTime& day);
int getPlayingDayCount();
void setPlayingDayCount(int n);
int getFQPlayingDayCount();
void setFQPlayingDayCount(int n);
int getMaxFQPlayingDayCount();
void setMaxFQPlayingDayCount(int n);
bool isFQLoginBonus();
void setFQLoginBonus(bool due);
int getResultAdCounter();
void setResultAdCounter(int n);
bool getResultAdFlg();
void setResultAdFlg(bool f);
int64_t getTotlaSessionTime();
void setTotlaSessionTime(int64_t seconds);
int getTotlaLaunchCount();
void setTotlaLaunchCount(int n);
int getRemainderIndex();
void setRemainderIndex(int n);
int getLifeVideoCount();
void setLifeVideoCount(int n);
int getResultVideoCount();
void setResultVideoCount(int n);
int getGoldVideoCount();
void setGoldVideoCount(int n);
int getLotVideoCount();
void setLotVideoCount(int n);
int getTobrelADIndex();
void setTobrelADIndex(int n);
bool isDailyShareBonus();
void setDailyShareBonus(bool f);
bool isDailySecretLife();
void setDailySecretLife(bool f);
int getCostumeID();
void setCostumeID(int n);
int getGoldModeLevel();
void setGoldModeLevel(int n);
int getGoldDamage();
void setGoldDamage(int n);
bool isExtraGoldMode();
void setExtraGoldMode(bool f);
bool isEnabledCostume(int n);
void setEnabledCostume(int n, bool enabled);
bool hasNewCostume();
void setNewCostumeFlg(bool f);
bool isShownPreEventDialog();
void setShownPreEventDialogFlg(bool f);
bool isStartedEvent();
void setStartedEventFlg(bool f);

// ---- plumbing ----
std::string filePath();
// The in-memory object (read-only; for reports and tests).
const nlohmann::json& object();
// How the file is written; engine::writeFileInBackground unless replaced (tests
// use it to fail a save part-way). nullptr restores the default.
using FileWriter = std::function<bool(const std::string& path, const std::string& content)>;
void setFileWriter(FileWriter w);

}  // namespace SaveData
