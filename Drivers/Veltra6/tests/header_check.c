/* The public header compiles as C and its layout assertions hold. */
#include "Veltra6.h"
