/*
 * Loads and saves the forty settings through one table that maps each INI section and key, with
 * its default text, to a ProcessState member. LoadSettings reads the store once, converts each
 * text by the member's type through std::visit and gathers every failure into one message;
 * SaveSettings turns each member back into text and saves the store. A path whose load produced
 * any failure is remembered, and SaveSettings then refuses it with ECANCELED until a later load of
 * that path succeeds without failures.
 */
#include "faderon/settings.h"

#include <formkit/settings_store.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <variant>

#include "faderon/report.h"
#include "faderon/state.h"

namespace faderon {
namespace {

using Member = std::variant<int32_t ProcessState::*, int16_t ProcessState::*,
                            bool ProcessState::*, std::string ProcessState::*>;

// One row of the table: INI section and key, the text used when the key is missing, and a pointer
// to the ProcessState member it fills.
struct Setting {
  const char* section;
  const char* key;
  const char* fallback;  // text used when the key is missing
  Member member;
};

using S = ProcessState;
// INT32_MIN as text, so a missing window position loads as kNoPosition.
constexpr const char* kNoPositionText = "-2147483648";

// In the order in which they are read and written.
const Setting kSettings[] = {
    {"Active_Programmer", "Active_Programmer", "-1", &S::Active_Programmer},
    {"MicRecModels", "UseSelectorList", "False", &S::UseSelectorList},
    {"PGM_Files", "OrigPgmFormat", "False", &S::OrigPgmFormat},
    {"V6Settings", "useHighLowParadigm", "False", &S::useHighLowParadigm},
    {"Windows", "SelectorPositionX", kNoPositionText, &S::SelectorPositionX},
    {"Windows", "SelectorPositionY", kNoPositionText, &S::SelectorPositionY},
    {"Windows", "FaderonPositionX", kNoPositionText, &S::FaderonPositionX},
    {"Windows", "FaderonPositionY", kNoPositionText, &S::FaderonPositionY},
    {"Windows", "TrimmerWindowPositionX", kNoPositionText, &S::TrimmerWindowPositionX},
    {"Windows", "TrimmerWindowPositionY", kNoPositionText, &S::TrimmerWindowPositionY},
    {"High-Low-Options", "bLowGainValuesAtLinearThresh", "True",
     &S::bLowGainValuesAtLinearThresh},
    {"High-Low-Options", "HLgainValuesShowType", "1", &S::HLgainValuesShowType},
    {"Transducers", "Zk1Mic", "", &S::Zk1Mic},
    {"Transducers", "Zk1Rec", "", &S::Zk1Rec},
    {"Transducers", "Zk2Mic", "", &S::Zk2Mic},
    {"Transducers", "Zk2Rec", "", &S::Zk2Rec},
    {"Transducers", "Zk3Mic", "", &S::Zk3Mic},
    {"Transducers", "Zk3Rec", "", &S::Zk3Rec},
    {"Transducers", "QuorlMic", "", &S::QuorlMic},
    {"Transducers", "QuorlRec", "", &S::QuorlRec},
    {"Transducers", "QuorlNrMic", "", &S::QuorlNrMic},
    {"Transducers", "QuorlNrRec", "", &S::QuorlNrRec},
    {"Transducers", "BriskoMic", "", &S::BriskoMic},
    {"Transducers", "BriskoRec", "", &S::BriskoRec},
    {"Transducers", "FerrinMic", "", &S::FerrinMic},
    {"Transducers", "FerrinRec", "", &S::FerrinRec},
    {"Transducers", "TamselMic", "", &S::TamselMic},
    {"Transducers", "TamselRec", "", &S::TamselRec},
    {"Transducers", "Kvd150Mic", "", &S::Kvd150Mic},
    {"Transducers", "Kvd150Rec", "", &S::Kvd150Rec},
    {"Transducers", "Kvd450Mic", "", &S::Kvd450Mic},
    {"Transducers", "Kvd450Rec", "", &S::Kvd450Rec},
    {"Transducers", "CegMic", "", &S::CegMic},
    {"Transducers", "CegRec", "", &S::CegRec},
    {"Transducers", "Veltra6Mic", "", &S::Veltra6Mic},
    {"Transducers", "Veltra6Rec", "", &S::Veltra6Rec},
    {"Transducers", "Veltra4Mic", "", &S::Veltra4Mic},
    {"Transducers", "Veltra4Rec", "", &S::Veltra4Rec},
    {"Transducers", "Veltra8Mic", "", &S::Veltra8Mic},
    {"Transducers", "Veltra8Rec", "", &S::Veltra8Rec},
};
// Pins the table to forty rows; a new setting needs this count changed too.
static_assert(std::size(kSettings) == 40);

// Strips spaces and tabs only.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Decimal integer text within [lo, hi]; returns 0, EINVAL (not a whole number) or ERANGE.
int ParseInteger(std::string_view text, int64_t lo, int64_t hi, int64_t& out) {
  std::string_view t = Trim(text);
  bool negative = false;
  // One sign at most: "+-5" fails as not a whole number.
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return EINVAL;
  int64_t value = 0;
  bool overflow = false;
  for (char c : t) {
    if (c < '0' || c > '9') return EINVAL;
    if (!overflow) {
      value = value * 10 + (c - '0');
      // Stops adding past 2^40, far beyond any int32 bound, so the int64 cannot overflow, but
      // keeps scanning: "99999999999999" gives ERANGE while "9999999999999x" gives EINVAL.
      if (value > (int64_t{1} << 40)) overflow = true;
    }
  }
  if (negative) value = -value;
  // The sign is applied before the range test: for an int16 member "-32768" passes and "40000"
  // gives ERANGE.
  if (overflow || value < lo || value > hi) return ERANGE;
  out = value;
  return 0;
}

std::string Describe(const Setting& s, const std::string& text, const char* what) {
  return std::string("[") + s.section + "] " + s.key + ": \"" + text + "\" " + what;
}

std::string FailureLine(int number, const std::string& description) {
  return "Read Registry Error = " + std::to_string(number) + "     " + description;
}

// Settings files that were not understood when read: they are never rewritten.
std::vector<std::string>& KeptFiles() {
  static std::vector<std::string> files;
  return files;
}

}  // namespace

std::vector<std::string> LoadSettings(std::string_view program) {
  std::vector<std::string> failures;
  formkit::SettingsStore store{std::string(program)};
  if (store.Load() != formkit::StoreResult::Ok) {
    // An unreadable file still runs the loop below, and this failure alone marks the file as not
    // to be rewritten.
    failures.push_back(FailureLine(store.LastError().number,
                                   "settings not read, defaults used: " +
                                       store.LastError().description));
  } else if (!store.MalformedLines().empty()) {
    std::string lines;
    // The malformed file lines are listed as "3, 7".
    for (int n : store.MalformedLines()) lines += (lines.empty() ? "" : ", ") + std::to_string(n);
    failures.push_back(FailureLine(EINVAL, store.Path() + ": line(s) " + lines +
                                               " not understood and ignored"));
  }

  ProcessState& state = State();
  for (const Setting& s : kSettings) {
    // A missing key yields the fallback text, converted like stored text.
    std::string text = store.Get(s.section, s.key, s.fallback);
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(state.*member)>;
          if constexpr (std::is_same_v<T, std::string>) {
            // Strings are taken as they stand and never fail.
            state.*member = text;
          } else if constexpr (std::is_same_v<T, bool>) {
            bool value;
            if (formkit::ParseBool(text, value)) {
              state.*member = value;
            } else {
              failures.push_back(FailureLine(EINVAL, Describe(s, text, "is not True or False")));
            }
          } else {
            int64_t value = 0;
            // Bounds come from the member's type, so int16 members accept -32768..32767 and int32
            // members the full int32 range.
            int e = ParseInteger(text, std::numeric_limits<T>::min(),
                                 std::numeric_limits<T>::max(), value);
            if (e == 0) {
              state.*member = static_cast<T>(value);
            } else {
              // A failed conversion leaves the member as it was and adds a line such as [Windows]
              // SelectorPositionX: "abc" is not a whole number.
              failures.push_back(FailureLine(
                  e, Describe(s, text, e == ERANGE ? "is out of range" : "is not a whole number")));
            }
          }
        },
        s.member);
  }

  std::vector<std::string>& kept = KeptFiles();
  // Cleared first, so a clean reload of the same path allows saving it again.
  std::erase(kept, store.Path());
  if (!failures.empty()) {
    kept.push_back(store.Path());
    std::string message;
    for (const std::string& f : failures) message += (message.empty() ? "" : "\n") + f;
    // All failures in one message, one per line.
    ShowMessage(message);
  }
  return failures;
}

SaveResult SaveSettings(std::string_view program) {
  formkit::SettingsStore store{std::string(program)};
  const std::vector<std::string>& kept = KeptFiles();
  if (std::find(kept.begin(), kept.end(), store.Path()) != kept.end()) {
    // Refused before anything is written.
    return {ECANCELED, store.Path() +
                           " was not understood when it was read; it is left as it is and the "
                           "settings of this session are not saved in it"};
  }
  const ProcessState& state = State();
  for (const Setting& s : kSettings) {
    std::string text = std::visit(
        [&](auto member) -> std::string {
          using T = std::remove_cvref_t<decltype(state.*member)>;
          if constexpr (std::is_same_v<T, std::string>) {
            return state.*member;
          } else if constexpr (std::is_same_v<T, bool>) {
            return std::string(formkit::BoolWord(state.*member));
          } else {
            // Decimal text; kNoPosition becomes "-2147483648", the same as the fallback, so an
            // unset position survives a save and reload.
            return std::to_string(state.*member);
          }
        },
        s.member);
    // The first failing Set ends the save before Save, so the file on disk is not written.
    if (store.Set(s.section, s.key, text) != formkit::StoreResult::Ok)
      return {store.LastError().number, store.LastError().description};
  }
  if (store.Save() != formkit::StoreResult::Ok)
    return {store.LastError().number, store.LastError().description};
  return {};
}

}  // namespace faderon
