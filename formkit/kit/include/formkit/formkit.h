// The whole form kit.
#pragma once

#include "formkit/canvas.h"
#include "formkit/color.h"
#include "formkit/controls.h"
#include "formkit/dialogs.h"
#include "formkit/fader.h"
#include "formkit/form.h"
#include "formkit/geometry.h"
#include "formkit/menu.h"
#include "formkit/toolbar.h"
