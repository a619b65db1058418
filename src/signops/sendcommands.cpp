/*
 * Carries out small commands and reads on a sign in one of two ways, chosen by the link's protocol
 * level. From level 3 up, commands are texts uploaded to a channel and reads are bounded downloads
 * into memory. Below that, a letter goes out in a fresh session, and any reply is taken in a fixed
 * order: the echoed letter, the body if there is one, then WaitReady. The snapshot and brightness
 * reads have no branch for the old levels.
 */
#include "signops/sendcommands.h"

#include "base/codepage.h"
#include "base/errors.h"
#include "link/communication.h"
#include "signops/commandchannel.h"
#include "signops/signtransfer.h"

#include <QBuffer>
#include <QImageReader>

namespace sg {
namespace {

constexpr uint8_t kClearLetter = 'A';
constexpr uint8_t kClockLetter = 'B';
constexpr uint8_t kInfoLetter = 'C';
const QString kInfoChannel = QStringLiteral("$INF$");
const QString kBrightnessChannel = QStringLiteral("$BRIGHT$");
const QString kScreenFile = QStringLiteral("screen.bmp");

int Weekday(const QDate &date)
{
    // Qt counts Monday as 1 and Sunday as 7, so the remainder makes Sunday 0 and leaves the other
    // days alone.
    return date.dayOfWeek() % 7;
}

QString TooMuchInfoMessage()
{
    return QStringLiteral("The sign sent too much information.");
}

void SendLetterCommand(TCommunication &link, QByteArrayView bytes)
{
    link.ResetSession();
    link.Write(bytes);
    link.FlushPacket();
}

} // namespace

QByteArray SetTimeCommandText(const QDateTime &time)
{
    // Sunday 2 March 2025, 14:05:09 gives "settime 202503021405090"; the last 0 is the weekday.
    return "settime " + time.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
           QByteArray::number(Weekday(time.date()));
}

QByteArray SetClockCommandBytes(const QDateTime &time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    // An invalid date has year 0 in Qt, so it is refused here too.
    if (date.year() < 2000 || date.year() > 2255)
        throw Exception(
            QStringLiteral("The sign's clock cannot be set to the year %1.").arg(date.year()));
    // Sunday 2 March 2025, 14:05:09 becomes 'B', 9, 5, 14, 0, 2, 3, 25, 0.
    const int fields[] = {kClockLetter, clock.second(),     clock.minute(),
                          clock.hour(), Weekday(date),      date.day(),
                          date.month(), date.year() - 2000, 0};
    QByteArray bytes;
    for (const int field : fields)
        bytes.append(char(field));
    return bytes;
}

QStringList InfoLinesFromText(QByteArrayView data)
{
    QStringList lines;
    QByteArray line;
    const auto take = [&lines, &line] {
        if (line == "END")
            return false;
        lines.append(TCodePage::decode(line));
        line.clear();
        // Reaching the line limit ends the parsing quietly with the lines so far, whereas
        // TOldInfoReader throws.
        return lines.size() < kMaxInfoLines;
    };
    for (const char c : data) {
        if (c == '\n')
            continue;
        if (c != '\r') {
            line.append(c);
            continue;
        }
        if (!take())
            return lines;
    }
    // A last line without its CR still counts, but an empty rest adds no line.
    if (!line.isEmpty())
        take();
    return lines;
}

bool TOldInfoReader::Add(uint8_t byte)
{
    // Dropped bytes count as well, so a reply that never brings "END" cannot keep ReadSignInfo
    // looping.
    if (++m_bytes > kMaxInfoBytes)
        throw Exception(TooMuchInfoMessage());
    if (byte != '\n') {
        if (byte >= 32)
            m_line.append(char(byte));
        return false;
    }
    if (m_line == "END")
        return true;
    // "END" is tested first, so exactly 1024 lines followed by "END" are accepted.
    if (m_lines.size() >= kMaxInfoLines)
        throw Exception(TooMuchInfoMessage());
    m_lines.append(TCodePage::decode(m_line));
    m_line.clear();
    return false;
}

QImage SnapshotFromBitmap(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    // The size is checked before read(), so an oversized picture is refused before its pixels are
    // decoded.
    const QSize size = reader.size();
    const QString bad = QStringLiteral("Bad file format");
    if (!size.isValid() || size.width() > kMaxSnapshotSide || size.height() > kMaxSnapshotSide)
        throw Exception(bad);
    QImage picture = reader.read();
    if (picture.isNull())
        throw Exception(bad);
    return picture;
}

void ClearSignMemory(TSignTransfer &transfer)
{
    TCommunication &link = transfer.Link();
    if (link.Protocol() >= 3) {
        transfer.UploadCommand(kCommandChannel, "clear ");
        return;
    }
    SendLetterCommand(link, QByteArray(1, char(kClearLetter)));
    // At address 0 no reply is awaited, and the call returns once the packet is flushed.
    if (link.Address() == 0)
        return;
    link.WaitCommandReply(kClearLetter);
    if (link.Read(1).at(0) == 0)
        throw ESgappException(ESgappException::Unknown);
    link.WaitReady();
}

void SetSignClock(TSignTransfer &transfer, const QDateTime &time)
{
    TCommunication &link = transfer.Link();
    if (link.Protocol() >= 3) {
        transfer.UploadCommand(kCommandChannel, SetTimeCommandText(time));
        return;
    }
    SendLetterCommand(link, SetClockCommandBytes(time));
    if (link.Address() == 0)
        return;
    link.WaitCommandReply(kClockLetter);
    link.WaitReady();
}

QStringList ReadSignInfo(TSignTransfer &transfer)
{
    TCommunication &link = transfer.Link();
    if (link.Protocol() >= 3)
        return InfoLinesFromText(transfer.DownloadToMemory(kInfoChannel, kMaxInfoBytes));
    SendLetterCommand(link, QByteArray(1, char(kInfoLetter)));
    link.WaitCommandReply(kInfoLetter);
    TOldInfoReader reader;
    // The old reply carries no length, so it is read one byte at a time until Add sees "END" or
    // throws.
    while (!reader.Add(uint8_t(link.Read(1).at(0)))) {
    }
    link.WaitReady();
    return reader.Lines();
}

QImage ReadSignSnapshot(TSignTransfer &transfer)
{
    return SnapshotFromBitmap(transfer.DownloadToMemory(kScreenFile, kMaxSnapshotBytes));
}

QByteArray ReadSignBrightness(TSignTransfer &transfer)
{
    return transfer.DownloadToMemory(kBrightnessChannel, kMaxBrightnessFileBytes)
        .left(kBrightnessBytes);
}

} // namespace sg
