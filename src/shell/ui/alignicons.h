#pragma once

#include <QIcon>

namespace sg {

// The tool bar's alignment pictures, drawn rather than loaded.
enum class EAlignIcon { Left, Center, Right, Scatter, Top, Middle, Bottom };
QIcon alignIcon(EAlignIcon kind);

} // namespace sg
