#pragma once

#include <QMimeData>

#include <memory>

namespace sg {

class TSGEdit;

// The clipboard forms of the selection: its picture, its document bytes under the private
// type, and its characters with one LF per paragraph or page break.
std::unique_ptr<QMimeData> SelectionMimeData(TSGEdit &edit);

// Pastes the private form when the data holds it, else the plain text, each as one step.
// Nothing changes when the data holds neither, or when what it holds is refused.
void PasteMimeData(TSGEdit &edit, const QMimeData &data);

} // namespace sg
