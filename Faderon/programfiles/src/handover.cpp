/*
 * Routes each driver's handover calls either to a function installed in that driver's handover
 * table or, when none is installed, to the driver library's entry of the matching name. Tables
 * holds one DriverHandover per Driver, and EntriesOf supplies the library and entry names to fall
 * back on. CallDriver and RefusedValueOf consult the table first and the library second.
 * ResetHandovers empties every table, and one shared redraw hook can be set and fired for the open
 * screen.
 */
#include "programfiles/handover.h"

#include <array>
#include <cstring>
#include <utility>

#include "faderon_device/binding.h"

namespace programfiles {
namespace {

// Function-local static with one table per Driver, created on first use and shared by every
// function in this file.
std::array<DriverHandover, static_cast<size_t>(Driver::Count)>& Tables() {
  static std::array<DriverHandover, static_cast<size_t>(Driver::Count)> tables;
  return tables;
}

RedrawHook& Hook() {
  static RedrawHook hook;
  return hook;
}

using faderon::device::DriverId;
using faderon::device::Entry;

// Entry names in one driver library; a null name means that library has no such entry, and refused
// stays null unless a driver lists it.
struct LibraryEntries {
  DriverId library;
  const char* params;
  const char* config;
  const char* config2;
  const char* vc_start;
  const char* refused = nullptr;
};

// Several drivers share the unprefixed names and differ only in library; only QuorlNR has a second
// config entry and only Ferrin a VC start entry. Driver::Count falls out of the switch to a record
// whose names are all null, so every call on it returns zkNotInitialized.
LibraryEntries EntriesOf(Driver driver) {
  switch (driver) {
    case Driver::ZK1: return {DriverId::ZKdriver, "ZK_set_params", "ZK_set_config", nullptr, nullptr};
    case Driver::ZK2: return {DriverId::ZKdriver, "ZK2_set_params", "ZK2_set_config", nullptr, nullptr};
    case Driver::ZK3: return {DriverId::LumeqZK3, "ZK3_set_params", "ZK3_set_config", nullptr, nullptr};
    case Driver::Brisko:
      return {DriverId::Brisko, "Brisko_Set_params", "Brisko_Set_config", nullptr, nullptr,
              "Brisko_Get_refused_value"};
    case Driver::Quorl:
      return {DriverId::Quorl, "Set_params", "Set_config", nullptr, nullptr, "Get_refused_value"};
    case Driver::Kelvade:
      return {DriverId::Kelvade, "Set_params", "Set_config", nullptr, nullptr, "Get_refused_value"};
    case Driver::QuorlNR:
      return {DriverId::QuorlNR, "Set_params", "Set_config", "Set_config2", nullptr,
              "Get_refused_value"};
    case Driver::QuorlDP8:
      return {DriverId::QuorlDP8, "Set_params", "Set_config", nullptr, nullptr, "Get_refused_value"};
    case Driver::Veltra8:
      return {DriverId::Veltra8, "Set_params", "Set_config", nullptr, nullptr, "Get_refused_value"};
    case Driver::Ferrin:
      return {DriverId::Ferrin, "Ferrin_Set_params", "Ferrin_Set_config", nullptr,
              "Ferrin_SetVC_Start"};
    case Driver::Count: break;
  }
  return {DriverId::Veltra8, nullptr, nullptr, nullptr, nullptr};
}

using RecordCall = int16_t(int16_t, void*);

// Record entries are called with 1 and the record pointer; a null name, such as config2 for most
// drivers, returns zkNotInitialized without touching the library.
int16_t CallRecordEntry(DriverId library, const char* name, void* record) {
  if (!name) return zkNotInitialized;
  return Entry<RecordCall>(library, name)(1, record);
}

}  // namespace

// An installed handover function wins over the library entry: e.g. Params on ZK2 with no
// Set_params installed calls ZK2_set_params in ZKdriver.
int16_t CallDriver(Driver driver, HandoverCall call, void* record) {
  const DriverHandover& table = Handover(driver);
  const LibraryEntries lib = EntriesOf(driver);
  switch (call) {
    case HandoverCall::Params:
      return table.Set_params ? table.Set_params(1, record)
                              : CallRecordEntry(lib.library, lib.params, record);
    case HandoverCall::Config:
      return table.Set_config ? table.Set_config(1, record)
                              : CallRecordEntry(lib.library, lib.config, record);
    case HandoverCall::Config2:
      return table.Set_config2 ? table.Set_config2(1, record)
                               : CallRecordEntry(lib.library, lib.config2, record);
    case HandoverCall::VcStart: {
      // The VC start value travels as the first two bytes of record; memcpy reads them without
      // needing record to be aligned, so record must point at two readable bytes.
      int16_t value = 0;
      std::memcpy(&value, record, sizeof value);
      if (table.SetVC_Start) return table.SetVC_Start(value);
      if (!lib.vc_start) return zkNotInitialized;
      return Entry<int16_t(int16_t)>(lib.library, lib.vc_start)(value);
    }
  }
  return zkNotInitialized;
}

int16_t RefusedValueOf(Driver driver, driver_api::RefusedValue* refused) {
  const DriverHandover& table = Handover(driver);
  if (table.Get_refused_value) return table.Get_refused_value(refused);
  // A driver whose setters are replaced cannot be asked.
  if (table.Set_params || table.Set_config || table.Set_config2) return zkNotInitialized;
  // Otherwise the library is asked, but only drivers that list a refused-value entry have one;
  // ZK1, ZK2, ZK3 and Ferrin do not.
  const LibraryEntries lib = EntriesOf(driver);
  if (!lib.refused) return zkNotInitialized;
  return Entry<int16_t(driver_api::RefusedValue*)>(lib.library, lib.refused)(refused);
}

// at() checks the index, so Driver::Count throws std::out_of_range instead of reading past the
// array.
DriverHandover& Handover(Driver driver) { return Tables().at(static_cast<size_t>(driver)); }

void ResetHandovers() {
  for (DriverHandover& table : Tables()) table = DriverHandover{};
}

// The hook is moved into the single stored one, replacing any earlier hook.
void SetRedrawHook(RedrawHook hook) { Hook() = std::move(hook); }

void RedrawOpenScreen() {
  // An empty hook makes this a no-op.
  if (Hook()) Hook()();
}

}  // namespace programfiles
