#pragma once

#include "text/itemcodes.h"

#include <QImage>

namespace sg {

// The editor's 8 x 8 marks of the line-ending codes, transparent around them: a return arrow
// for the end of a paragraph or of the text, a down arrow for a page break.
const QImage &EditorMark(TItemCode code);

} // namespace sg
