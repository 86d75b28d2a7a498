// One transducer selector of a fitting screen (microphone or receiver): fills its list from
// the fixed tables or from a model folder, hands the chosen curve to the driver and keeps the
// remembered name (a fixed table's title, or a model file's name).
//
// Refusals are shown in a message box and change nothing: a table that is short, holds a
// non-number or cannot be read is not handed over, and the driver keeps its curve. A list
// with no entry is skipped without a box.
#pragma once

#include "screenkit/transducers/sources.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fk {
class ComboBox;
}

namespace screenkit::transducers {

// The hand-over of a selector to a driver entry that takes its own 65-value record
// (DriverResponse, with `element`): the curve copied into it, the entry's answer kept by
// `keep` (e.g. in LastResult).
template <class DriverResponse, class Entry>
std::function<void(const Response&)> handOverTo(Entry entry, std::function<void(int16_t)> keep) {
  return [entry, keep](const Response& curve) {
    const DriverResponse r = toDriverResponse<DriverResponse>(curve);
    keep(entry(&r));
  };
}

class Selector {
 public:
  // handOver gives a curve to the driver for the current side (Set_mic_response or
  // Set_rec_response), keeping the driver's answer where the screen keeps it.
  // remembered is the setting that names the last choice (e.g. Veltra8Mic); a screen whose
  // setting depends on the aid names it each time it is used.
  Selector(fk::ComboBox* list, Kind kind, std::string folder, std::string* remembered,
           std::function<void(const Response&)> handOver);
  Selector(fk::ComboBox* list, Kind kind, std::string folder, std::function<std::string*()> remembered,
           std::function<void(const Response&)> handOver);

  Kind kind() const { return kind_; }
  // The program folder the tables are read from.
  void setFolder(std::string folder) { folder_ = std::move(folder); }
  fk::ComboBox* list() const { return list_; }

  // Fixed tables: the list shows the titles of the tables that could be read (entry i is
  // table i); a refused table is reported and ends the list there.
  void loadFixedTables();
  // With all ten tables required, the list is filled only when every table was read: else
  // it keeps its entries (and the driver its curve), the tables read before taking their
  // new values.
  void setAllTablesRequired(bool on) { allTablesRequired_ = on; }
  // Makes the entry whose title equals the remembered name current (else the first), which
  // runs the list's click handling.
  void selectSaved();

  // Model folders: lists the folder's files (at most 5000, with a notice beyond), makes the
  // first current, then selectModel(remembered name); when that name is empty or not listed,
  // the first entry is read and handed over (and remembered).
  void populateModels();
  // Makes the entry equal to name current and reads it; false for an empty or unknown name,
  // which changes nothing.
  bool selectModel(const std::string& name);
  // Reads the current entry's model file and hands it over; false when there is no entry or
  // the file was refused.
  bool loadModel();

  // The choice made (the list's click): fixed tables hand over table i of the current entry
  // and remember its title; model folders read the current entry again when ready() says
  // the screen is ready.
  void chosen(bool useFixedTables, bool ready);

  // The curve of fixed table i (model folders: entry 0 holds the last model read).
  const Response& curve(int i) const { return curves_[static_cast<size_t>(i)]; }
  int tableCount() const { return static_cast<int>(titles_.size()); }

 private:
  QString nounPlural() const;

  fk::ComboBox* list_;
  Kind kind_;
  std::string folder_;
  std::function<std::string*()> remembered_;
  std::function<void(const Response&)> handOver_;
  std::vector<std::string> titles_;
  bool allTablesRequired_ = false;
  std::array<Response, kFixedTables> curves_{};
};

}  // namespace screenkit::transducers
