/*
 * Keeps a registry of MdaHost factories keyed by platform code, and makes a new host for the
 * active side's platform on request.
 */
#include "screenkit/mda/mda_host.h"

#include "faderon/state.h"

#include <map>
#include <utility>

namespace screenkit::mda {
namespace {

std::map<int16_t, MdaHostFactory>& Hosts() {
  static std::map<int16_t, MdaHostFactory> hosts;
  return hosts;
}

}  // namespace

void RegisterMdaHost(int16_t platformCode, MdaHostFactory make) {
  if (make)
    Hosts()[platformCode] = std::move(make);
  else
    Hosts().erase(platformCode);
}

std::unique_ptr<MdaHost> MdaHostForActiveSide() {
  const faderon::ProcessState& s = faderon::State();
  // ActiveEar 1 selects the second platform code; any other value selects the first.
  const auto it = Hosts().find(s.ScreenPlatformCode[s.ActiveEar == 1 ? 1 : 0]);
  return it == Hosts().end() ? nullptr : it->second();
}

}  // namespace screenkit::mda
