// The table of the HI-PRO library this target links (HIP32401 or HIP32225).
#include "drivers_common/hipro.h"

namespace dcommon {

namespace {
// Each entry is the linked library function of the same name, given in the order of HiproApi's
// members, because aggregate initialization fills them by position.
const HiproApi kLinked = {
    LoggedIn,
    Login,
    Logout,
    GetHiProUserID,
    SetHiProUserID,
    GetSystemID,
    SetHIInterfaceToDefault,
    SetEnable50mAbat,
    SetEnableIO,
    SetSelectedHI,
    SetOutput3Specification,
    SetOutput4Specification,
    SetOutput6Specification,
    SetOutputDataLines,
    SetInputThresholdVoltage,
    SetOutputVoltage,
    SetProgrammingVoltage,
    SetDSDComSpec,
    SetDSDComSpecRO,
    SetDSDComSpecExt,
    SetTimingSpec,
    LearnCommandSequence,
    EndCommandSequence,
    ExecuteCommandSequence,
    StartDataOutputAndInput,
    StartDataInput,
    SetOutputBitStream,
    GetInputData,
    GetMeasuredIOVoltageValue,
};
}  // namespace

// Returns the address of the one static table, so every caller shares it for the program's whole
// life.
const HiproApi* DRIVERS_COMMON_HIPRO_TABLE() { return &kLinked; }

}  // namespace dcommon
