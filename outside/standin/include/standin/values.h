// Builds a per-parameter value list for a DriverSpec: every parameter starts at `fill`, the
// listed ones get their values.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace standin {

inline std::vector<int16_t> values(int count, int16_t fill,
                                   std::initializer_list<std::pair<std::vector<int>, int16_t>> set) {
  std::vector<int16_t> v(count, fill);
  for (const auto& [params, value] : set)
    for (int p : params)
      if (p >= 0 && p < count) v[p] = value;
  return v;
}

inline std::vector<int> run(int first, int count) {
  std::vector<int> v;
  for (int i = 0; i < count; ++i) v.push_back(first + i);
  return v;
}

}  // namespace standin
