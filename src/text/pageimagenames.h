#pragma once

#include <QString>

namespace sg {

// The file a page's picture goes to when every page is saved under one chosen name: the name
// less its extension, less a final "1" that follows a non-digit (else with a space added), then
// the page number (from 1) and the chosen extension. "Page1.bmp" gives Page1.bmp, Page2.bmp, ...
QString AllPagesImagePath(const QString &chosenPath, int page);

} // namespace sg
