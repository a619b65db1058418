#pragma once

#include <QString>

namespace sg {

// The text with every control character replaced by "?", so that what a sign or a file sends
// is shown on a terminal and never obeyed by it.
QString PrintableText(const QString &text);

} // namespace sg
