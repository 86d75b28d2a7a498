// Launchers of the fitting screens: select the active side on the platform's driver, set
// ProgrammerTitle, prepare and open the platform's screen. A platform whose screen is not
// registered is named to the user and the selection window shows again.
#pragma once

#include <cstdint>

namespace faderon {

void Launch_ZK1_GUI();
void Launch_ZK2_GUI();
void Launch_ZK3_GUI();
void Launch_Brisko_GUI();
void Launch_Quorl_GUI();
void Launch_ZRV_GUI();
void Launch_QuorlNR_GUI();
void Launch_QuorlDP8_GUI();
void Launch_Kelvade_GUI();
void Launch_Klvd450_GUI();
void Launch_Veltra6_GUI();
void Launch_Veltra4_GUI();
void Launch_Veltra8_GUI();

// The launcher of a platform code; codes without their own launcher (0, 10, ...) open ZK1.
void LaunchScreenOf(int16_t platformCode);

}  // namespace faderon
