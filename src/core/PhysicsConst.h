#pragma once
// The seven collision filters: two bodies touch only when each one's mask
// holds the other's category bit.
#include "engine/physics/Physics.h"

namespace PhysicsConst {
inline constexpr engine::physics::Filter NONE_FILTER{1, 0};
inline constexpr engine::physics::Filter NORMAL_FILTER{1, 255};
inline constexpr engine::physics::Filter PLAYER_FILTER{2, 53};
inline constexpr engine::physics::Filter ENEMY_FILTER{4, 7};
inline constexpr engine::physics::Filter JUDGE_FILTER{8, 1};
inline constexpr engine::physics::Filter SCORE_ITEM_FILTER{16, 2};
inline constexpr engine::physics::Filter FALL_SCORE_FILTER{32, 7};
}  // namespace PhysicsConst
