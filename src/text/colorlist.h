#pragma once

#include <QList>

namespace sg {

// The main window's colour list for a sign colour type: the kind of each item, in order.
QList<int> ColorListKinds(int colorType);
// The kind of item index (a negative or unknown index counts as 0).
int ColorListKind(int colorType, int index);
// The item that shows kind, or the item standing in for it.
int ColorListIndex(int colorType, int kind);

} // namespace sg
