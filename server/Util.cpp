/*
 * Turns digests and random bytes into lowercase hex, checks names as UTF-8, and moves dates by way
 * of day numbers. The functions share no changing state and need no order of calls. A failure in
 * OpenSSL throws, a bad name gives false, and a date that DailySeed cannot number comes back
 * unchanged.
 */
#include "Util.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <chrono>
#include <stdexcept>

#include "core/DailySeed.h"

namespace server {

std::string sha256Hex(const std::string& data) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(data.data(), data.size(), md, &len, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("sha256 failed");
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < len; ++i) {
    // High half first: byte 0x3F becomes "3f".
    out += hex[md[i] >> 4];
    out += hex[md[i] & 15];
  }
  return out;
}

std::string randomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1)
    throw std::runtime_error("no random bytes");
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (const char c : raw) {
    out += hex[static_cast<unsigned char>(c) >> 4];
    out += hex[static_cast<unsigned char>(c) & 15];
  }
  return out;
}

bool isValidName(const std::string& s) {
  // The limit counts bytes, so five characters of three bytes each fill it.
  if (s.empty() || s.size() > 15) return false;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      n = 1;
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      n = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // The smallest code point allowed for each length, indexed by n. It refuses overlong forms: C0
    // 80 decodes to 0, below the 0x80 that two bytes must reach.
    static const uint32_t minOf[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minOf[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;
    i += n;
  }
  return true;
}

int64_t unixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string addDays(const std::string& date, int days) {
  const auto n = DailySeed::dayNumber(date);
  if (!n) return date;
  return DailySeed::utcDate((*n + days) * 86400);
}

std::string weekStart(const std::string& date) {
  const auto n = DailySeed::dayNumber(date);
  if (!n) return date;
  // 1970-01-01 was a Thursday: day 0 is weekday 3 counting Monday as 0.
  const int64_t weekday = ((*n % 7) + 7 + 3) % 7;
  // Adding 7 keeps days before 1970 from giving a negative remainder. Day 0 gives weekday 3 and so
  // day -3, Monday 1969-12-29; day 4 gives 0 and is its own Monday.
  return DailySeed::utcDate((*n - weekday) * 86400);
}

}  // namespace server
