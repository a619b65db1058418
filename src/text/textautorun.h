#pragma once

#include <QByteArray>

namespace sg {

// The schedule a text sent on its own plays ("autorun.rdf"): one task that always runs, on
// the whole page, showing the page files 0000.emb, 0001.emb, ... one after another with the
// effects and pause of a new frame.
QByteArray BuildTextSchedule(int pageCount, int pageWidth, int pageHeight);

} // namespace sg
