#pragma once
// The Daily Race's day and seed. Everyone riding on one UTC day gets the
// same seed, whether the server gave it or the game worked it out offline:
// both sides compute it here (the server includes this file too), so it is
// plain, self-contained and the same on every platform.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace DailySeed {

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
inline void civilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

inline int64_t daysFromCivil(int y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// "YYYY-MM-DD" of the UTC day that holds t (seconds since the epoch).
inline std::string utcDate(int64_t t) {
  const int64_t days = (t >= 0 ? t : t - 86399) / 86400;
  int y = 0, m = 0, d = 0;
  civilFromDays(days, y, m, d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y % 10000, m, d);
  return buf;
}

// Days since the epoch of a "YYYY-MM-DD" text, or nothing when it is not a
// real date of the years 2000 to 9999.
inline std::optional<int64_t> dayNumber(const std::string& date) {
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
  int v[3] = {0, 0, 0};
  const int at[3] = {0, 5, 8}, len[3] = {4, 2, 2};
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < len[k]; ++i) {
      const char c = date[static_cast<size_t>(at[k] + i)];
      if (c < '0' || c > '9') return std::nullopt;
      v[k] = v[k] * 10 + (c - '0');
    }
  if (v[0] < 2000 || v[1] < 1 || v[1] > 12 || v[2] < 1) return std::nullopt;
  const int64_t n = daysFromCivil(v[0], v[1], v[2]);
  int y = 0, m = 0, d = 0;
  civilFromDays(n, y, m, d);
  if (y != v[0] || m != v[1] || d != v[2]) return std::nullopt;  // 31 April and the like
  return n;
}

// The seed of a day: the date's text hashed (FNV-1a) and mixed (splitmix64),
// kept to 32 bits so it fits every JSON reader exactly.
inline uint64_t seedFor(const std::string& date) {
  uint64_t h = 1469598103934665603ull;
  for (const char c : date) {
    h ^= static_cast<uint8_t>(c);
    h *= 1099511628211ull;
  }
  h += 0x9E3779B97F4A7C15ull;
  h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
  h ^= h >> 31;
  return h & 0xFFFFFFFFull;
}

}  // namespace DailySeed
