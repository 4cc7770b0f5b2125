#pragma once
// Play sessions: new play days (also across year ends), the consecutive-day
// streak behind the login bonus, the once-a-day resets, the hour bands of
// session starts, the launch count and the time spent in the foreground.
#include <cstdint>

namespace Session {

// Start-of-session steps; isResume is true when the app comes back.
void start(bool isResume = false);
// start(true), once a session was ever started.
void resume();
// Adds the foreground time since the last start or resume and saves.
void suspend();
bool isStarted();

// Days between the stored play day and today, from two-digit years and
// days of the year; 0 when they are the same day or the clock went back.
int dayDifference(int storedYear, int storedDay, int todayYear, int todayDay);
// 366 or 365 for a two-digit year.
int daysInYear(int year2);

void resetForTests();

}  // namespace Session
