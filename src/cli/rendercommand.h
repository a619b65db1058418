#pragma once

#include "cli/clicommand.h"

namespace sg {

// `render FILE.sgt --out DIR`: the page files and a picture of every page of a text message,
// made without a sign.
TCliCommand RenderCommand();

} // namespace sg
