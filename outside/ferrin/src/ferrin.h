// The stand-in's one driver object (tests reach it to look at the emulated aids).
#pragma once
#include "standin/driver.h"

standin::Driver& ferrin_instance();
