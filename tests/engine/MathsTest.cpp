#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/Maths.h"

namespace {

// Our functions stay within a few units in the last place of the C
// library's over the ranges the game uses, and past them.
TEST(Maths, CloseToTheCLibraryEverywhere) {
  struct Case {
    std::string name;
    double (*ours)(double);
    double (*theirs)(double);
    double from, to;
  };
  const std::vector<Case> cases = {
      {"sin", engine::math::sin, std::sin, -1000, 1000},   {"cos", engine::math::cos, std::cos, -1000, 1000},
      {"atan", engine::math::atan, std::atan, -1e6, 1e6},  {"exp", engine::math::exp, std::exp, -700, 700},
      {"log", engine::math::log, std::log, 1e-300, 1e300},
  };
  for (const Case& c : cases) {
    // Even steps plus a geometric sweep, so small and large inputs both show.
    std::vector<double> xs;
    for (int i = 0; i <= 20000; ++i) xs.push_back(c.from + (c.to - c.from) * i / 20000.0);
    for (double x = 1e-9; x < std::fabs(c.to); x *= 1.37) xs.insert(xs.end(), {x, c.from < 0 ? -x : x});
    double worst = 0;
    for (double x : xs) {
      const double want = c.theirs(x), got = c.ours(x);
      // Relative past 1, absolute below (where sin and log cross zero).
      worst = std::max(worst, std::fabs(got - want) / std::max(1.0, std::fabs(want)));
    }
    EXPECT_LT(worst, 5e-16) << c.name;
  }
}

TEST(Maths, TwoArgumentFunctionsCoverEveryQuadrantAndEdge) {
  const double pi = 3.14159265358979323846;
  struct Case {
    double y, x, want;
  };
  for (const Case& c : {Case{0, 1, 0}, Case{1, 0, pi / 2}, Case{0, -1, pi}, Case{-1, 0, -pi / 2}, Case{1, 1, pi / 4},
                        Case{1, -1, 3 * pi / 4}, Case{-1, -1, -3 * pi / 4}, Case{-1, 1, -pi / 4},
                        Case{0.3, -7.5, std::atan2(0.3, -7.5)}, Case{-1e-8, 4e3, std::atan2(-1e-8, 4e3)}}) {
    EXPECT_NEAR(engine::math::atan2(c.y, c.x), c.want, 1e-15) << c.y << ", " << c.x;
  }
  EXPECT_TRUE(std::signbit(engine::math::atan2(-0.0, 1.0)));
  EXPECT_EQ(engine::math::atan2(0.0, -0.0), pi);
  for (double x : {0.5, 2.0, 3.7, 10.0})
    for (double y : {-3.0, -0.5, 0.25, 1.5, 2.0, 7.0})
      EXPECT_NEAR(engine::math::pow(x, y), std::pow(x, y), 1e-14 * std::pow(x, y)) << x << "^" << y;
  // Whole powers are products: exact where the result fits.
  EXPECT_EQ(engine::math::pow(2.0, 10.0), 1024.0);
  EXPECT_EQ(engine::math::pow(-3.0, 3.0), -27.0);
  EXPECT_EQ(engine::math::pow(2.0, -2.0), 0.25);
  EXPECT_EQ(engine::math::pow(5.0, 0.0), 1.0);
  EXPECT_TRUE(std::isnan(engine::math::pow(-2.0, 0.5)));
}

TEST(Maths, SpecialInputs) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  EXPECT_EQ(engine::math::sin(0.0), 0.0);
  EXPECT_EQ(engine::math::cos(0.0), 1.0);
  EXPECT_TRUE(std::isnan(engine::math::sin(inf)));
  EXPECT_TRUE(std::isnan(engine::math::cos(nan)));
  EXPECT_EQ(engine::math::exp(0.0), 1.0);
  EXPECT_EQ(engine::math::exp(-1000.0), 0.0);
  EXPECT_EQ(engine::math::exp(1000.0), inf);
  EXPECT_EQ(engine::math::log(1.0), 0.0);
  EXPECT_EQ(engine::math::log(0.0), -inf);
  EXPECT_TRUE(std::isnan(engine::math::log(-1.0)));
  EXPECT_NEAR(engine::math::atan(inf), 1.5707963267948966, 1e-16);
}

// sinCos is sin and cos from one reduction: the same bits in every quadrant,
// at the edges between them, far out and at the inputs with no answer.
TEST(Maths, SinCosIsSinAndCosToTheBit) {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> xs = {
      0.0,         -0.0,  0.7853981633974483, 1.5707963267948966, 3.141592653589793, -4.71238898038469, 1e6 + 0.3,
      -123456.789, 1e-300};
  for (int i = -4000; i <= 4000; ++i) xs.push_back(i * 0.0123);
  for (double x : xs) {
    double s = 1, c = 1;
    engine::math::sinCos(x, s, c);
    EXPECT_EQ(std::bit_cast<uint64_t>(s), std::bit_cast<uint64_t>(engine::math::sin(x))) << x;
    EXPECT_EQ(std::bit_cast<uint64_t>(c), std::bit_cast<uint64_t>(engine::math::cos(x))) << x;
  }
  for (double x : {inf, -inf, std::nan("")}) {
    double s = 0, c = 0;
    engine::math::sinCos(x, s, c);
    EXPECT_TRUE(std::isnan(s) && std::isnan(c)) << x;
  }
}

// powOf2 keeps its last answers: asked again, or after other arguments have
// pushed them out, it gives the bits it computed the first time.
TEST(Maths, PowersOfTwoAskedAgainAreTheSameBits) {
  std::vector<double> ys;
  for (int i = 1; i < 3000; ++i) ys.push_back(-10.0 * static_cast<float>(i / 3000.0));
  ys.insert(ys.end(), {0.5, -0.25, 3.3, -1074.5, 1023.9, 7.0});
  std::vector<uint64_t> first;
  for (double y : ys) first.push_back(std::bit_cast<uint64_t>(engine::math::powOf2(y)));
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = ys.size(); i-- > 0;)
      EXPECT_EQ(std::bit_cast<uint64_t>(engine::math::powOf2(ys[i])), first[i]) << ys[i];
  for (size_t i = 0; i < ys.size(); ++i)
    EXPECT_NEAR(std::bit_cast<double>(first[i]), std::pow(2.0, ys[i]), 1e-12 * std::pow(2.0, ys[i])) << ys[i];
  EXPECT_EQ(engine::math::powOf2(7.0), 128.0);
}

// The C library's float functions in this program are ours, so Box2D (built
// apart, against the platform's own library) turns bodies with them.
TEST(Maths, TheProgramsFloatFunctionsAreOurs) {
  for (volatile float a : {0.3f, -2.5f, 7.0f, 100.25f, -0.0001f}) {
    float s = 0, c = 0;
    sincosf(a, &s, &c);
    EXPECT_EQ(sinf(a), engine::math::sin(static_cast<float>(a))) << a;
    EXPECT_EQ(cosf(a), engine::math::cos(static_cast<float>(a))) << a;
    EXPECT_EQ(s, engine::math::sin(static_cast<float>(a))) << a;
    EXPECT_EQ(c, engine::math::cos(static_cast<float>(a))) << a;
    EXPECT_EQ(atan2f(a, 1.5f), engine::math::atan2(static_cast<float>(a), 1.5f)) << a;
    EXPECT_EQ(expf(a / 10), engine::math::exp(static_cast<float>(a / 10))) << a;
    const b2Rot r(a);
    EXPECT_EQ(r.s, engine::math::sin(static_cast<float>(a))) << a;
    EXPECT_EQ(r.c, engine::math::cos(static_cast<float>(a))) << a;
  }
}

// Box2D's profiling timers are the program's no-ops too: the step reads no
// clock, and its profile stays empty however long the step takes.
TEST(Maths, BoxTwoDsProfilingTimersAreOurs) {
  b2Timer t;
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  EXPECT_EQ(t.GetMilliseconds(), 0.0f);

  b2World world(b2Vec2(0, -10));
  b2BodyDef groundDef;
  b2Body* ground = world.CreateBody(&groundDef);
  b2PolygonShape floor;
  floor.SetAsBox(50, 1);
  ground->CreateFixture(&floor, 0);
  b2CircleShape ball;
  ball.m_radius = 0.5f;
  for (int i = 0; i < 200; ++i) {
    b2BodyDef d;
    d.type = b2_dynamicBody;
    d.bullet = i % 2 == 0;  // the time-of-impact pass runs too
    d.position.Set(static_cast<float>(i % 40) - 20, 2 + static_cast<float>(i / 40));
    world.CreateBody(&d)->CreateFixture(&ball, 1);
  }
  for (int step = 0; step < 30; ++step) {
    world.Step(1.0f / 60, 8, 3);
    const b2Profile& p = world.GetProfile();
    EXPECT_EQ(p.step, 0.0f);
    EXPECT_EQ(p.solve, 0.0f);
    EXPECT_EQ(p.collide, 0.0f);
    EXPECT_EQ(p.solveTOI, 0.0f);
    EXPECT_EQ(p.broadphase, 0.0f);
  }
}

}  // namespace
