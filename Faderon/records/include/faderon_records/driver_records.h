// The record types of every platform that Faderon keeps, from the drivers' public headers.
// Only the types are taken: Faderon binds the drivers' functions at run time, and the drivers
// export the same names with different argument types.
#pragma once

#define VELTRA8_TYPES_ONLY
#define VELTRA4_TYPES_ONLY
#define KELVADE450_TYPES_ONLY
#define QUORLNR_TYPES_ONLY
#define QUORL_TYPES_ONLY
#define QUORLDP8_TYPES_ONLY
#define KELVADE_TYPES_ONLY
#define BRISKO_TYPES_ONLY
#define ZKDRIVER_TYPES_ONLY
#define LUMEQZK3_TYPES_ONLY
#define FERRIN_TYPES_ONLY

#include "Brisko.h"
#include "Ferrin.h"
#include "Kelvade.h"
#include "Kelvade450.h"
#include "LumeqZK3.h"
#include "Quorl.h"
#include "QuorlDP8.h"
#include "QuorlNR.h"
#include "Veltra4.h"
#include "Veltra6.h"
#include "Veltra8.h"
#include "ZKdriver.h"
