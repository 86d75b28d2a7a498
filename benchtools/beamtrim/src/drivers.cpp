/*
 * Binds the programmer interface driver libraries, then starts and stops them as one group.
 * kDrivers holds one row per driver: its display name and three entry-point names. BeamtrimDrivers
 * derives the bind list from that table in table order. InitializeDrivers and CloseDrivers look up
 * each row's entries by name through Entry, so main binds the drivers before the window starts or
 * closes them.
 */
#include "beamtrim/drivers.h"

#include "beamtrim/dir_tests.h"
#include "faderon/report.h"

namespace beamtrim {

using faderon::device::DriverId;
using faderon::device::Entry;

namespace {

// The three strings are looked up as exported entry names, so they must match the library exactly.
// The three Veltra rows share the same unprefixed names.
struct DriverEntries {
  DriverId id;
  const char* name;  // as the failure list shows it
  const char* set_interface_type;
  const char* initialize;
  const char* close;
};

const DriverEntries kDrivers[] = {
    {DriverId::LumeqZK3, "LumeqZK3", "ZK3_set_interface_type", "ZK3_initialize", "ZK3_close"},
    {DriverId::Ferrin, "Ferrin", "Ferrin_Set_interface_type", "Ferrin_Initialize", "Ferrin_Close"},
    {DriverId::Brisko, "Brisko", "Brisko_Set_interface_type", "Brisko_Initialize", "Brisko_Close"},
    {DriverId::ZKdriver, "ZKdriver", "ZK_set_interface_type", "ZK_initialize", "ZK_close"},
    {DriverId::Veltra6, "Veltra 6", "Set_interface_type", "InitializeDriver", "Close"},
    {DriverId::Veltra4, "Veltra 4", "Set_interface_type", "InitializeDriver", "Close"},
    {DriverId::Veltra8, "Veltra 8", "Set_interface_type", "InitializeDriver", "Close"},
};

}  // namespace

const std::vector<DriverId>& BeamtrimDrivers() {
  // Built once on the first call, in kDrivers order.
  static const std::vector<DriverId> kIds = [] {
    std::vector<DriverId> ids;
    for (const DriverEntries& d : kDrivers) ids.push_back(d.id);
    return ids;
  }();
  return kIds;
}

faderon::device::BindReport BindBeamtrimDrivers(const std::string& folder) {
  return faderon::device::BindDrivers(folder, BeamtrimDrivers());
}

DriverStart InitializeDrivers(int32_t programmer_type) {
  std::string text = "The following programmer interface drivers could not be initialized:\r\r";
  int failures = 0;
  DriverStart start;
  // Every driver is tried even after a failure. A set_interface_type error only shows a box, while
  // initialize errors are listed by name and counted.
  for (const DriverEntries& d : kDrivers) {
    start.last_result =
        Entry<int16_t(int16_t)>(d.id, d.set_interface_type)(static_cast<int16_t>(programmer_type));
    if (start.last_result != 0)
      faderon::ShowOkMessage({"Error: set_interface_type", "", faderon::MessageIcon::Exclamation});
    start.last_result = Entry<int16_t()>(d.id, d.initialize)();
    if (start.last_result != 0) {
      text += std::string("     ") + d.name + "\r";
      // first_failure keeps the code of the first failing initialize. last_result ends as the
      // initialize result of the last row, Veltra 8.
      if (failures++ == 0) start.first_failure = start.last_result;
    }
  }
  if (failures > 0) faderon::ShowOkMessage({text + " : " + ErrorName(start.last_result), ""});
  return start;
}

int16_t CloseDrivers() {
  // Only the last close's result, ZKdriver's, is returned; each earlier result is overwritten.
  static const int kOrder[] = {1, 2, 4, 5, 6, 0, 3};  // Ferrin, Brisko, Veltra6, Veltra4, Veltra8, LumeqZK3, ZKdriver
  int16_t result = 0;
  for (int i : kOrder) result = Entry<int16_t()>(kDrivers[i].id, kDrivers[i].close)();
  return result;
}

}  // namespace beamtrim
