#include "programfiles/handover.h"

#include <array>
#include <utility>

namespace programfiles {
namespace {

std::array<DriverHandover, static_cast<size_t>(Driver::Count)>& Tables() {
  static std::array<DriverHandover, static_cast<size_t>(Driver::Count)> tables;
  return tables;
}

RedrawHook& Hook() {
  static RedrawHook hook;
  return hook;
}

}  // namespace

DriverHandover& Handover(Driver driver) { return Tables().at(static_cast<size_t>(driver)); }

void ResetHandovers() {
  for (DriverHandover& table : Tables()) table = DriverHandover{};
}

void SetRedrawHook(RedrawHook hook) { Hook() = std::move(hook); }

void RedrawOpenScreen() {
  if (Hook()) Hook()();
}

}  // namespace programfiles
