#pragma once

#include "text/colorvalue.h"

namespace sg {

// The colour a sign of the colour type shows for a desktop colour.
TColorValue SnapColor(TColorValue rgb, int colorType);

} // namespace sg
