#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

namespace sg {
class TCommunication;
}

namespace sg::test {

// A small client for the sign's file store, enough to put files on a sign in tests and
// benchmarks: the level 0/1 upload command '3' and the level 3 stop-and-wait requests.

// The 28-byte file header: name (12 bytes, NUL-padded), attribute, packed time stamp, two
// zero bytes, size and CRC-32 of the data.
QByteArray signFileHeader(const QString &name, uint8_t attr, const QDateTime &time,
                          const QByteArray &data);
// The 5-byte packed time stamp: second, minute, hour, day, month, year from bit 0 up.
QByteArray packedTime(const QDateTime &time);

// Uploads one file at the link's protocol level; progress gets the bytes sent so far.
void uploadSignFile(TCommunication &link, const QString &name, const QByteArray &data,
                    const QDateTime &time = QDateTime(QDate(2008, 3, 5), QTime(14, 7, 9)),
                    const std::function<void(qint64)> &progress = {});

} // namespace sg::test
