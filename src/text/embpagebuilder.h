#pragma once

#include "text/embpage.h"

namespace sg {

class TSGEdit;

// What the page file of one laid-out page of an editor's text holds, for the process's sign
// colour type (SignColorType, which EmbFileBytes must then be given): the page painted for
// the sign with its live fields left blank, and every live field of the page rendered where
// the layout placed it, measured as the layout measured it. A page beyond the text gives its
// background alone. Runs on the user-interface thread, where the editor and its fonts live.
TEmbPage BuildEmbPage(TSGEdit &edit, int page);

} // namespace sg
