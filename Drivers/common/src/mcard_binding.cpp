// The table of the linked card library MCARD32.
#include "drivers_common/card.h"

namespace dcommon {

namespace {
const McardApi kLinked = {
    microcardGetStatus,   microcardSetComPort,  microcardInit,       microcardClose,
    microcardGetParamsEx, microcardSetParamsEx, microcardSetSide,    microcardDSDReadWriteRaw,
};
}  // namespace

const McardApi* mcard_api() { return &kLinked; }

}  // namespace dcommon
