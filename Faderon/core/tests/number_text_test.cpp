/*
 * Checks that NumberText writes floats with a full stop and at most seven significant digits, even
 * when both the C++ global locale and the C LC_NUMERIC locale use a decimal comma.
 */
#include "faderon/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

namespace faderon {
namespace {

// A decimal comma for the C++ streams.
struct CommaDecimal : std::numpunct<char> {
  // Replaces only the decimal point; every other facet comes from the classic locale.
  char do_decimal_point() const override { return ','; }
};

TEST(NumberText, SevenSignificantDigitsWithAFullStopUnderAnyLocale) {
  // locale::global returns the previous global locale, which is kept so it can be restored at the
  // end.
  const std::locale old_global = std::locale::global(
      std::locale(std::locale::classic(), new CommaDecimal));
  const std::string old_c = std::setlocale(LC_NUMERIC, nullptr);
  // Tries common comma locales in turn; if none is installed, the C locale stays unchanged and
  // only the C++ side is tested.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
    if (std::setlocale(LC_NUMERIC, name)) break;
  }
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0"},          {-0.0f, "0"},           {1.5f, "1.5"},
      {1e-05f, "1E-05"},    {-12.25f, "-12.25"},    {0.1f, "0.1"},
      {0.0001f, "0.0001"},  {1234567.0f, "1234567"}, {12345678.0f, "1.234568E+07"},
      {80.12345678f, "80.12346"}, {-3.0e-7f, "-3E-07"}, {100.0f, "100"},
  };
  // Seven digits decide the form: 12345678 needs eight, so it becomes "1.234568E+07". The exponent
  // uses an upper-case E and at least two digits, and -0 prints as "0".
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.text;
  // EXPECT rather than ASSERT lets the loop finish, so both locales are always restored.
  std::setlocale(LC_NUMERIC, old_c.c_str());
  std::locale::global(old_global);
}

}  // namespace
}  // namespace faderon
