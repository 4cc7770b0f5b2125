#pragma once
#include <string>
#include <vector>

namespace ag {
// The words naming our five house-advert games, in carousel order.
const std::vector<std::string>& advertWords();
}  // namespace ag
