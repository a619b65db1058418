#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace sg::sim {

// The file names a compiled schedule (autorun.rdf) plays, in its order, gaps (all-zero names)
// left out. Task and frame records are taken at the sizes the header gives, so the one-task
// schedules of text and image windows read as well as full ones. sg::Exception with the
// reason when the file is not such a schedule.
QList<QByteArray> programFiles(QByteArrayView schedule);

} // namespace sg::sim
