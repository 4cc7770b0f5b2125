#pragma once
// Maths functions that give the same bits on every platform. The C library's
// sin, atan2 or pow differ in their last bit between systems (glibc natively,
// musl in the browser), and a seeded race adds those bits up into another
// distance and score. These use only +, -, *, / and exact operations in a
// fixed order (their file is compiled without fused multiply-add), so a
// seeded race plays identically wherever it runs. Accurate to about one unit
// in the last place of a double; the float forms round that result.
namespace engine::math {

double sin(double x);
double cos(double x);
// Both at once from one reduction: the same bits as sin and cos.
void sinCos(double x, double& s, double& c);
double atan(double x);
double atan2(double y, double x);
double exp(double x);
double log(double x);
// Whole powers by repeated squaring; others as exp(y log x) for x > 0.
double pow(double x, double y);
// 2 to the y: the very bits pow(2, y) gives, without working out log 2 each
// time (the easing curves call it every frame of every tween).
double powOf2(double y);

inline float sin(float x) {
  return static_cast<float>(sin(static_cast<double>(x)));
}
inline float cos(float x) {
  return static_cast<float>(cos(static_cast<double>(x)));
}
inline float atan(float x) {
  return static_cast<float>(atan(static_cast<double>(x)));
}
inline float atan2(float y, float x) {
  return static_cast<float>(atan2(static_cast<double>(y), static_cast<double>(x)));
}
inline float exp(float x) {
  return static_cast<float>(exp(static_cast<double>(x)));
}
inline float log(float x) {
  return static_cast<float>(log(static_cast<double>(x)));
}
inline float pow(float x, float y) {
  return static_cast<float>(pow(static_cast<double>(x), static_cast<double>(y)));
}
inline float powOf2(float y) {
  return static_cast<float>(powOf2(static_cast<double>(y)));
}

}  // namespace engine::math
