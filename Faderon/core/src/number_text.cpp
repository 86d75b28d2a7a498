#include "faderon/number_text.h"

#include <charconv>
#include <cmath>

namespace faderon {

std::string NumberText(float value) {
  if (value == 0.0f) return "0";  // also -0
  char buffer[32];
  // %G rules with seven significant digits, independent of the locale.
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
  if (ec != std::errc()) return std::isnan(value) ? "NaN" : "Infinity";
  std::string text(buffer, end);
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  return text;
}

}  // namespace faderon
