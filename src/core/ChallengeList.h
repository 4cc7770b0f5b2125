#pragma once
// The ladder of twenty-five rivals; the saved challenge number picks one.
#include <string>

namespace ChallengeList {

struct Challenge {
  int number = 0;
  std::string name;   // text of "challenge_name_N"
  std::string image;  // "challenge_NN.png"
};

int size();  // 25
// Entry n (1 to 25); numbers outside wrap into the ladder so a bad saved
// number still names a rival.
Challenge getData(int n);
// The next rival after n: n + 1, 25 wrapping to 1.
int next(int n);

}  // namespace ChallengeList
