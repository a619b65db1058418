/*
 * Uploads a file to a sign over an open link, in one of two ways chosen by the link's protocol
 * number. Both send the same 28-byte file header first and then the data in pieces, reporting the
 * bytes sent so far through the optional progress callback. Failures reach the caller as
 * exceptions.
 */
#include "signupload.h"

#include "base/bytereader.h"
#include "base/bytewriter.h"
#include "base/crc.h"
#include "base/errors.h"
#include "link/communication.h"
#include "link/transaction.h"

namespace sg::test {
namespace {

constexpr int kOldPiece = 256;
constexpr int kRequestPiece = 512;

void request(TCommunication &link, uint8_t code, const QByteArray &body, const char *failure,
             const TReplyBodyReader &readReply = {})
{
    if (ExchangeRequest(link, code, body, readReply) != 0)
        throw Exception(QString::fromLatin1(failure));
}

// Sends command '3', the header size, the header and then the data as one stream, with replies
// read only after the last piece.
void uploadOld(TCommunication &link, const QByteArray &header, const QByteArray &data,
               const std::function<void(qint64)> &progress)
{
    link.ResetSession();
    link.WriteByte('3');
    link.WriteByte(uint8_t(header.size()));
    link.Write(header);
    for (qsizetype pos = 0; pos < data.size(); pos += kOldPiece) {
        // The last piece may be shorter: 600 bytes go out as 256, 256 and 88, with progress at
        // 256, 512 and 600.
        link.Write(QByteArrayView(data).sliced(pos, qMin<qsizetype>(kOldPiece, data.size() - pos)));
        if (progress)
            progress(qMin<qsizetype>(pos + kOldPiece, data.size()));
    }
    link.FlushPacket();
    // Nothing is read back for address 0, so the upload ends here without confirmation.
    if (link.Address() == 0)
        return;
    link.WaitCommandReply('3');
    if (link.ReadByte(false) == 0)
        throw ESgappException(ESgappException::DiskWrite);
    link.WaitReady();
}

// Creates the file with 'E', writes it with 'H' and closes it with 'F', each as its own exchange.
// The handle from the first reply must go into all later requests. Empty data sends no 'H', but
// the file is still created and closed.
void uploadStopAndWait(TCommunication &link, const QByteArray &header, const QByteArray &data,
                       const std::function<void(qint64)> &progress)
{
    link.SetNoAck();
    uint32_t handle = 0;
    request(link, 'E', QByteArray("W") + char(header.size()) + header, "Fail to create file.",
            [&](TCommunication &l) { handle = TByteReader(l.Read(4)).u32(); });
    for (qsizetype pos = 0; pos < data.size(); pos += kRequestPiece) {
        const QByteArray piece = data.mid(pos, kRequestPiece);
        QByteArray body;
        TByteWriter out(body);
        out.u32(handle);
        out.u32(uint32_t(pos));
        out.u32(uint32_t(piece.size()));
        out.bytes(piece);
        request(link, 'H', body, "Fail to write file.");
        if (progress)
            progress(pos + piece.size());
    }
    QByteArray closing;
    TByteWriter(closing).u32(handle);
    request(link, 'F', closing, "Fail to close file.", [](TCommunication &l) { l.Read(8); });
}

} // namespace

// Packs the time into 40 bits, lowest first: second 6, minute 6, hour 5, day 5, month 4, year 14.
// The 64-bit casts are needed because the year reaches bit 39. For example, 2024-01-07 09:05:03
// gives 0x1FA04E9143, stored as 43 91 4E A0 1F.
QByteArray packedTime(const QDateTime &time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    const uint64_t bits = uint64_t(t.second() & 0x3F) | (uint64_t(t.minute() & 0x3F) << 6) |
                          (uint64_t(t.hour() & 0x1F) << 12) | (uint64_t(d.day() & 0x1F) << 17) |
                          (uint64_t(d.month() & 0x0F) << 22) | (uint64_t(d.year() & 0x3FFF) << 26);
    QByteArray out;
    for (int i = 0; i < 5; ++i)
        out.append(char((bits >> (8 * i)) & 0xFF));
    return out;
}

QByteArray signFileHeader(const QString &name, uint8_t attr, const QDateTime &time,
                          const QByteArray &data)
{
    // Cutting to 12 first keeps the padding count below from going negative.
    QByteArray header = name.toLatin1().left(12);
    header.append(12 - header.size(), '\0');
    header.append(char(attr));
    header.append(packedTime(time));
    header.append(2, '\0');
    TByteWriter out(header);
    out.u32(uint32_t(data.size()));
    out.u32(TCRC32::of(data));
    return header;
}

void uploadSignFile(TCommunication &link, const QString &name, const QByteArray &data,
                    const QDateTime &time, const std::function<void(qint64)> &progress)
{
    const QByteArray header = signFileHeader(name, 0, time, data);
    if (link.Protocol() >= 3)
        uploadStopAndWait(link, header, data, progress);
    else
        uploadOld(link, header, data, progress);
}

} // namespace sg::test
