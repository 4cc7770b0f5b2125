#pragma once
// The held-skill numbers the riders compare against (the skill table's).
namespace SkillNo {
inline constexpr int NONE = 0;
inline constexpr int HIGHER_JUMPS = 1;
inline constexpr int BIGGER_LIGHTS = 3;
inline constexpr int WEIRDER_MAGIC_POT_1 = 6;
inline constexpr int WEIRDER_MAGIC_POT_2 = 7;
inline constexpr int WEIRDER_MAGIC_POT_3 = 8;
}  // namespace SkillNo
