#include "programfiles/line_format.h"

#include <gtest/gtest.h>
