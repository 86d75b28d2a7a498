// The calibration words of the right side's records on every screen that has them, and the
// controls that choose them, for the tests of this folder.
#pragma once

#include "screen_options.h"

#include "driver_api/write_guard.h"
#include "formkit/testing.h"
#include "screenkit/config_fields.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace everyscreen::calibration {

// Every fader the screen shows, by object name and value.
inline std::vector<std::pair<QString, int>> shownFaders(const screenkit::FittingScreen& screen) {
  std::vector<std::pair<QString, int>> out;
  for (fk::Fader* f : screen.findChildren<fk::Fader*>())
    if (f->isVisibleTo(&screen)) out.emplace_back(f->objectName(), f->value());
  return out;
}

// The faders whose values differ between two lists ("name shown/recorded ...").
inline std::string faderDifference(const std::vector<std::pair<QString, int>>& shown,
                            const std::vector<std::pair<QString, int>>& records) {
  if (shown.size() != records.size()) return "other faders";
  std::string out;
  for (size_t i = 0; i < shown.size(); ++i)
    if (shown[i] != records[i])
      out += shown[i].first.toStdString() + " " + std::to_string(shown[i].second) + "/" +
             std::to_string(records[i].second) + " ";
  return out;
}

// The right side's calibration words as the screen holds them (none: the platform has none),
// and their names.
inline std::vector<int16_t> rightCalibration(int16_t code) {
  const auto& r = faderon::Records();
  auto words = [](const auto& c) { return std::vector<int16_t>{c.Dir_Spacing, c.Mic_Cal, c.Cal_Input}; };
  switch (code) {
    case 4: return words(r.BriskoConfig[1]);
    case 6: return words(r.FerrinConfig[1]);
    case 14: return words(r.Veltra8Config[1]);
    case 12: return words(r.Veltra6Config[1]);
    case 13: return words(r.Veltra4Config[1]);
    case 2: return words(r.ZK2Config[1]);
    case 3: return words(r.ZK3Config[1]);
    case 11: {
      const auto& p = r.Klvd450Params[1];
      std::vector<int16_t> out{r.Klvd450Config[1].Dir_Spacing};
      out.insert(out.end(), std::begin(p.Cal_Input), std::end(p.Cal_Input));
      out.insert(out.end(), std::begin(p.Mic_Cal), std::end(p.Mic_Cal));
      return out;
    }
    default: return {};
  }
}
// The right side's records given calibration words: spacing, calibration value (Kelvade450:
// that + program), calibration input; the write guard open or closed.
inline void putCalibration(int16_t code, int16_t spacing, int16_t value, int16_t input, bool guardOpen) {
  auto& r = faderon::Records();
  const auto guard = static_cast<int16_t>(guardOpen ? DRIVER_CAL_WRITE_GUARD : 0);
  auto put = [&](auto& c) {
    c.Dir_Spacing = spacing;
    c.Mic_Cal = value;
    c.Cal_Input = input;
  };
  switch (code) {
    case 4: put(r.BriskoConfig[1]), r.BriskoConfig[1].test = guard; break;
    case 6: put(r.FerrinConfig[1]), r.FerrinConfig[1].WriteGuard = guard; break;
    case 14: put(r.Veltra8Config[1]), r.Veltra8Config[1].test = guard; break;
    case 12: put(r.Veltra6Config[1]); break;
    case 13: put(r.Veltra4Config[1]), r.Veltra4Config[1].test = guard; break;
    case 2: put(r.ZK2Config[1]), r.ZK2Config[1].write_guard = guard; break;
    case 3: put(r.ZK3Config[1]), r.ZK3Config[1].write_guard = guard; break;
    case 11:
      r.Klvd450Config[1].Dir_Spacing = spacing;
      r.Klvd450Config[1].test = guard;
      for (int p = 0; p < 5; ++p) {
        r.Klvd450Params[1].Cal_Input[p] = input;
        r.Klvd450Params[1].Mic_Cal[p] = static_cast<int16_t>(value + p);
      }
      break;
    default: break;
  }
}
// The right side's records given the calibration words `words`, listed as rightCalibration
// lists them; the write guard open or closed.
inline void putCalibrationWords(int16_t code, const std::vector<int16_t>& words, bool guardOpen) {
  if (code != 11) {
    putCalibration(code, words[0], words[1], words[2], guardOpen);
    return;
  }
  putCalibration(code, words[0], 0, 0, guardOpen);
  auto& p = faderon::Records().Klvd450Params[1];
  for (size_t k = 0; k < 5; ++k) {
    p.Cal_Input[k] = words[1 + k];
    p.Mic_Cal[k] = words[6 + k];
  }
}

inline std::vector<std::string> calibrationNames(int16_t code) {
  if (code != 11) return {"Dir_Spacing", "Mic_Cal", "Cal_Input"};
  std::vector<std::string> out{"Dir_Spacing"};
  for (const char* word : {"Cal_Input", "Mic_Cal"})
    for (int p = 0; p < 5; ++p) out.push_back(std::string(word) + "[" + std::to_string(p) + "]");
  return out;
}
// The index of a calibration control's word: Dir_Spacing, Mic_Cal (program `program`),
// Cal_Input (program `program`).
inline size_t spacingWord() { return 0; }
inline size_t calValueWord(int16_t code, int16_t program) { return code == 11 ? static_cast<size_t>(6 + program) : 1; }
inline size_t calInputWord(int16_t code, int16_t program) { return code == 11 ? static_cast<size_t>(1 + program) : 2; }

// A list shown on `form` set to an entry whose value differs from `avoid` (first) and from
// what it shows: the value chosen, or -1 (no such list, or no such entry).
inline int chooseListEntry(QWidget& form, const QString& name, int avoid, bool byIndex = false) {
  auto* list = fk::find<fk::ComboBox>(&form, name);
  if (!list || !list->isVisibleTo(&form) || !list->isEnabled() || list->listCount() < 2) return -1;
  auto valueAt = [&](int i) { return byIndex ? i : static_cast<int>(screenkit::ValueOf(list)); };
  const int shown = list->listIndex();
  int fallback = -1;
  for (int i = list->listCount() - 1; i >= 0; --i) {
    if (i == shown) continue;
    list->setListIndex(i);
    const int value = valueAt(i);
    if (value != avoid) return value;
    if (fallback < 0) fallback = i;
  }
  if (fallback < 0) return -1;
  list->setListIndex(fallback);
  return valueAt(fallback);
}
// The other option of a two-option group shown on `form` selected: its index, or -1.
inline int chooseOtherOption(QWidget& form, const QString& name) {
  std::vector<fk::OptionButton*> options;
  for (fk::OptionButton* o : form.findChildren<fk::OptionButton*>(name))
    if (fk::indexOf(o) == 0 || fk::indexOf(o) == 1) options.push_back(o);
  if (options.size() != 2 || !options[0]->isVisibleTo(&form)) return -1;
  for (fk::OptionButton* o : options) {
    if (o->value()) continue;
    o->setValue(true);
    return fk::indexOf(o);
  }
  return -1;
}

}  // namespace everyscreen::calibration
