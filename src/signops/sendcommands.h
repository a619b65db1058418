#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QImage>
#include <QStringList>

#include <cstdint>

namespace sg {

class TSignTransfer;

// The send job's commands and reads, at the link's protocol level: clear the memory, set the
// clock, read the information lines, the screen and the brightness settings.

// Bounds of what the sign may send back.
inline constexpr uint32_t kMaxInfoBytes = 64u << 10;
inline constexpr int kMaxInfoLines = 1024;
inline constexpr uint32_t kMaxBrightnessFileBytes = 64u << 10;
inline constexpr int kBrightnessBytes = 146;
inline constexpr uint32_t kMaxSnapshotBytes = 16u << 20;
inline constexpr int kMaxSnapshotSide = 8192;

// "settime " and year (4 digits), month, day, hour, minute, second (2 each), weekday
// (0 = Sunday).
QByteArray SetTimeCommandText(const QDateTime &time);
// 'B', second, minute, hour, weekday (0 = Sunday), day, month, year - 2000, 0. A year the
// byte cannot hold (before 2000, after 2255) raises sg::Exception.
QByteArray SetClockCommandBytes(const QDateTime &time);

// The lines of an "$INF$": each ended by CR, line feeds ignored, up to a line "END" or the
// end of the data; at most kMaxInfoLines.
QStringList InfoLinesFromText(QByteArrayView data);

// The lines of the old 'C' reply as its bytes arrive: each ended by LF, bytes below 32
// dropped, up to a line "END". Too many lines or bytes raise sg::Exception.
class TOldInfoReader {
public:
    // True once the "END" line has come.
    bool Add(uint8_t byte);
    const QStringList &Lines() const { return m_lines; }

private:
    QStringList m_lines;
    QByteArray m_line;
    uint32_t m_bytes = 0;
};

// The screen as the sign sent it, a bitmap file. Damaged data or a picture larger than
// kMaxSnapshotSide on a side raises sg::Exception.
QImage SnapshotFromBitmap(const QByteArray &data);

void ClearSignMemory(TSignTransfer &transfer);
void SetSignClock(TSignTransfer &transfer, const QDateTime &time);
QStringList ReadSignInfo(TSignTransfer &transfer);
QImage ReadSignSnapshot(TSignTransfer &transfer);
// The first kBrightnessBytes of "$BRIGHT$" (fewer when it is shorter). Level 3 only.
QByteArray ReadSignBrightness(TSignTransfer &transfer);

} // namespace sg
