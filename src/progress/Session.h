#pragma once
// Play sessions: new play days (also across year and century ends), the
// consecutive-day streak behind the login bonus, the once-a-day resets, the
// hour bands of session starts, the launch count and the time spent in the
// foreground.
#include <cstdint>

namespace Session {

// No clock that reads earlier than this year is right (a dead clock battery
// reads 1970): such a start changes no play-day value, and a stored two-digit
// year is never read as a year before it.
inline constexpr int FIRST_PLAY_YEAR = 2026;
// A stored play day further ahead of the clock than this cannot be a clock
// set back for a while; it was left by a clock that was wrong, so today is
// stored instead of waiting for that day to come.
inline constexpr int MAX_DAYS_AHEAD = 366;

// Start-of-session steps; isResume is true when the app comes back.
void start(bool isResume = false);
// start(true), once a session was ever started.
void resume();
// Adds the foreground time since the last start or resume and saves.
void suspend();
bool isStarted();

// Days from the stored play day to today, from full years and days of the
// year; 0 when they are the same day or the clock went back.
int dayDifference(int storedYear, int storedDay, int todayYear, int todayDay);
// 366 or 365 for a full year.
int daysInYear(int year);
// The full year of a stored two-digit year: the one of its century nearest
// to nowYear (the earlier on a tie), never before FIRST_PLAY_YEAR.
int fullYear(int twoDigitYear, int nowYear);

}  // namespace Session
