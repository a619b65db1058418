#pragma once

#include "simtime.h"

#include <QByteArrayView>
#include <QString>

#include <functional>

namespace sg::sim {

// Where the sign (or the modem in front of it) puts what it sends.
class TLineOutput {
public:
    virtual ~TLineOutput() = default;
    // Queues bytes that start to leave the line no earlier than `earliest`; returns the time the
    // last of them has left it.
    virtual TSimTime send(QByteArrayView bytes, TSimTime earliest) = 0;
};

// Receives one line of the transcript: what arrived, and when.
using TTranscriptSink = std::function<void(TSimTime at, const QString &line)>;

} // namespace sg::sim
