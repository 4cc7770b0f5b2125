#include "engine/Maths.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// Every step below is a basic IEEE operation (or one that is exact: floor,
// sqrt, ldexp, frexp), so the result depends on nothing but the input.
// CMake compiles this file with -ffp-contract=off: a fused multiply-add on
// one platform only would change the last bit.

namespace engine::math {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kPiO2 = 1.57079632679489655800e+00;
constexpr double kPiO4 = 7.85398163397448278999e-01;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// pi/2 in three parts of 33 bits, so k * part is exact for |k| < 2^20.
constexpr double kPiO2Hi = 1.57079632673412561417e+00;
constexpr double kPiO2Mid = 6.07710050630396597660e-11;
constexpr double kPiO2Lo = 2.02226624871116645580e-21;
constexpr double kLn2Hi = 6.93147180369123816490e-01;  // 33 bits of ln 2
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kLn2 = 6.93147180559945286227e-01;
constexpr double kSqrtHalf = 7.07106781186547572737e-01;

// Taylor polynomials on [-pi/4, pi/4]; the first left-out term is below
// 1e-19 there.
double sinKernel(double r) {
  const double z = r * r;
  double p = 1.0 / 355687428096000.0;  // 1/17!
  p = p * z - 1.0 / 1307674368000.0;
  p = p * z + 1.0 / 6227020800.0;
  p = p * z - 1.0 / 39916800.0;
  p = p * z + 1.0 / 362880.0;
  p = p * z - 1.0 / 5040.0;
  p = p * z + 1.0 / 120.0;
  p = p * z - 1.0 / 6.0;
  return r + r * z * p;
}

double cosKernel(double r) {
  const double z = r * r;
  double p = -1.0 / 6402373705728000.0;  // -1/18!
  p = p * z + 1.0 / 20922789888000.0;
  p = p * z - 1.0 / 87178291200.0;
  p = p * z + 1.0 / 479001600.0;
  p = p * z - 1.0 / 3628800.0;
  p = p * z + 1.0 / 40320.0;
  p = p * z - 1.0 / 720.0;
  p = p * z + 1.0 / 24.0;
  return 1.0 - 0.5 * z + z * z * p;
}

// x = k pi/2 + r with |r| <= pi/4 (a hair more for huge x, still exact bits).
double reduce(double x, long long& k) {
  const double n = std::floor(x * kTwoOverPi + 0.5);
  k = static_cast<long long>(n);
  return ((x - n * kPiO2Hi) - n * kPiO2Mid) - n * kPiO2Lo;
}

// atan on [0, 1].
double atanUnit(double t) {
  // Past tan(pi/8), atan(t) = pi/4 + atan((t - 1) / (t + 1)).
  double base = 0;
  if (t > 0.41421356237309503) {
    t = (t - 1.0) / (t + 1.0);
    base = kPiO4;
  }
  // Halve the angle once more: |t| <= 0.2, and the series is short.
  t = t / (1.0 + std::sqrt(1.0 + t * t));
  const double z = t * t;
  double p = 1.0 / 25.0;
  for (int n = 23; n >= 3; n -= 2) p = p * -z + 1.0 / n;
  return base + 2.0 * (t - t * z * p);
}

}  // namespace

double sin(double x) {
  if (!std::isfinite(x)) return kNaN;
  long long k;
  const double r = reduce(x, k);
  switch (k & 3) {
    case 0:
      return sinKernel(r);
    case 1:
      return cosKernel(r);
    case 2:
      return -sinKernel(r);
    default:
      return -cosKernel(r);
  }
}

double cos(double x) {
  if (!std::isfinite(x)) return kNaN;
  long long k;
  const double r = reduce(x, k);
  switch (k & 3) {
    case 0:
      return cosKernel(r);
    case 1:
      return -sinKernel(r);
    case 2:
      return -cosKernel(r);
    default:
      return sinKernel(r);
  }
}

void sinCos(double x, double& s, double& c) {
  if (!std::isfinite(x)) {
    s = c = kNaN;
    return;
  }
  long long k;
  const double r = reduce(x, k);
  const double sr = sinKernel(r), cr = cosKernel(r);
  switch (k & 3) {
    case 0:
      s = sr;
      c = cr;
      break;
    case 1:
      s = cr;
      c = -sr;
      break;
    case 2:
      s = -sr;
      c = -cr;
      break;
    default:
      s = -cr;
      c = sr;
  }
}

double atan(double x) {
  if (std::isnan(x)) return x;
  const double a = std::fabs(x);
  double r;
  if (std::isinf(a))
    r = kPiO2;
  else if (a > 1.0)
    r = kPiO2 - atanUnit(1.0 / a);
  else
    r = atanUnit(a);
  return x < 0 ? -r : r;
}

double atan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return kNaN;
  if (x == 0 && y == 0) return std::signbit(x) ? std::copysign(kPi, y) : std::copysign(0.0, y);
  if (std::isinf(x) && std::isinf(y)) {
    const double q = x > 0 ? kPiO4 : 3.0 * kPiO4;
    return std::copysign(q, y);
  }
  const double ax = std::fabs(x), ay = std::fabs(y);
  // The angle of the first quadrant, from the smaller over the larger side.
  double a = ay <= ax ? atanUnit(ay / ax) : kPiO2 - atanUnit(ax / ay);
  if (x < 0) a = kPi - a;
  return std::copysign(a, y);
}

double exp(double x) {
  if (std::isnan(x)) return x;
  if (x > 709.782712893384) return std::numeric_limits<double>::infinity();
  if (x < -745.1332191019412) return 0.0;
  // x = k ln2 + r, |r| <= ln2 / 2; e^r from its Taylor series.
  const double n = std::floor(x / kLn2 + 0.5);
  const double r = (x - n * kLn2Hi) - n * kLn2Lo;
  // e^r = 1 + r (1 + r/2 (1 + r/3 (... (1 + r/17)))).
  double p = 1.0;
  for (int i = 17; i >= 1; --i) p = 1.0 + p * r / i;
  return std::ldexp(p, static_cast<int>(n));
}

double log(double x) {
  if (std::isnan(x) || x < 0) return kNaN;
  if (x == 0) return -std::numeric_limits<double>::infinity();
  if (std::isinf(x)) return x;
  int e;
  double m = std::frexp(x, &e);  // [0.5, 1)
  if (m < kSqrtHalf) {
    m *= 2.0;
    --e;
  }
  // log m = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.172.
  const double s = (m - 1.0) / (m + 1.0);
  const double z = s * s;
  double p = 1.0 / 27.0;
  for (int n = 25; n >= 3; n -= 2) p = p * z + 1.0 / n;
  return e * kLn2 + 2.0 * (s + s * z * p);
}

double pow(double x, double y) {
  if (y == 0) return 1.0;
  if (std::isnan(x) || std::isnan(y)) return kNaN;
  if (y == std::floor(y) && std::fabs(y) <= 1024) {
    // Whole powers: square and multiply, exact where the result fits.
    unsigned long long n = static_cast<unsigned long long>(std::fabs(y));
    double base = x, result = 1.0;
    while (n) {
      if (n & 1) result *= base;
      base *= base;
      n >>= 1;
    }
    return y < 0 ? 1.0 / result : result;
  }
  if (x < 0) return kNaN;
  if (x == 0) return y > 0 ? 0.0 : std::numeric_limits<double>::infinity();
  return exp(y * log(x));
}

double powOf2(double y) {
  // The edges (NaN, overflow, the powers that underflow) as pow has them.
  if (std::isnan(y) || std::fabs(y) >= 1024) return pow(2.0, y);
  // Whole powers of two are exact either way.
  if (y == std::floor(y)) return std::ldexp(1.0, static_cast<int>(y));
  // Tweens ask for the same powers frame after frame (their times are whole
  // frames of the same lengths), and exp's series is long: the last answers
  // are kept by their exact argument. Zero bits never match: 0 is whole.
  struct Kept {
    uint64_t bits = 0;
    double value = 0;
  };
  thread_local std::array<Kept, 512> kept;
  uint64_t bits;
  std::memcpy(&bits, &y, sizeof bits);  // the browser's library has no bit_cast
  Kept& k = kept[(bits * 0x9E3779B97F4A7C15ull) >> 55];
  if (k.bits == bits) return k.value;
  static const double kLogOf2 = log(2.0);
  k.bits = bits;
  k.value = exp(y * kLogOf2);
  return k.value;
}

}  // namespace engine::math

// Box2D is compiled by each platform's own compiler against its own C library
// and turns bodies with sinf, cosf (or sincosf, which GCC makes of the two),
// atan2f and expf. Defining them here, in the program itself, makes Box2D
// (and everything else in the process) take these, so physics steps give the
// same bits natively and in the browser. The program's own definition wins
// over the shared C library's at load time, and over the static one at link
// time in the browser.
// Declared as glibc declares them natively, as musl does in the browser.
#ifdef __GLIBC__
#define PR_LIBC_NOEXCEPT noexcept
#else
#define PR_LIBC_NOEXCEPT
#endif
namespace {
struct KeptTurn {
  uint32_t bits;
  float s, c;
};
// An empty place holds a NaN's bits, and a NaN is never kept.
constexpr std::array<KeptTurn, 1024> noTurnsKept() {
  std::array<KeptTurn, 1024> a{};
  for (auto& k : a) k = {0xFFFFFFFFu, 0, 0};
  return a;
}
}  // namespace

extern "C" {
float sinf(float x) PR_LIBC_NOEXCEPT {
  return engine::math::sin(x);
}
float cosf(float x) PR_LIBC_NOEXCEPT {
  return engine::math::cos(x);
}
void sincosf(float x, float* s, float* c) PR_LIBC_NOEXCEPT {
  // Box2D turns every moving body with it each step, and both bodies of
  // every contact in each of its solver's passes, at angles that come again
  // and again (the ground's pieces, bodies at rest, the autopilot's replays
  // of the same ride): the last answers are kept by their exact argument.
  // One reduction for both when it is worked out.
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  thread_local std::array<KeptTurn, 1024> kept = noTurnsKept();
  KeptTurn& k = kept[(bits * 0x9E3779B1u) >> 22];
  if (k.bits == bits && x == x) {
    *s = k.s;
    *c = k.c;
    return;
  }
  double sd, cd;
  engine::math::sinCos(x, sd, cd);
  *s = static_cast<float>(sd);
  *c = static_cast<float>(cd);
  if (x == x) k = {bits, *s, *c};
}
float atan2f(float y, float x) PR_LIBC_NOEXCEPT {
  return engine::math::atan2(y, x);
}
float expf(float x) PR_LIBC_NOEXCEPT {
  return engine::math::exp(x);
}
}
