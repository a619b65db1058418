/*
 * Carries file contents to and from the sign in chunks. Upload and Download show the status, then
 * branch on the protocol level: below 3 the whole file travels in one session after a letter
 * command, from 3 on it is opened, moved and closed by separate requests that share a handle. The
 * other public transfers are built on these two, so size limits, progress and name handling stay
 * in one place. Failures leave as exceptions.
 */
#include "signops/signtransfer.h"

#include "base/errors.h"
#include "link/communication.h"
#include "link/linkstats.h"
#include "link/transaction.h"
#include "signops/commandchannel.h"
#include "signops/filerequests.h"
#include "signops/jobkinds.h"
#include "signops/oldfilecommands.h"
#include "signops/signfilenames.h"

#include <QBuffer>
#include <QSaveFile>

namespace sg {
namespace {

TReplyReader ReaderOf(TCommunication &link)
{
    return TReplyReader([&link](int count) { return link.Read(count); });
}

// One stop-and-wait request; readBody reads the reply of a zero status.
void Request(TCommunication &link, const TFileRequest &request,
             const std::function<void(TReplyReader &)> &readBody = {})
{
    const uint32_t status =
        ExchangeRequest(link, request.Code, request.Body, [&readBody](TCommunication &l) {
            // The default readBody is empty, and calling an empty std::function would throw;
            // requests without a reply body rely on this test.
            if (readBody) {
                TReplyReader in = ReaderOf(l);
                readBody(in);
            }
        });
    // The status is judged with the request's kind, so that the error tells which step failed.
    CheckFileStatus(request.Kind, status);
}

void WriteAll(QIODevice &sink, const QByteArray &data)
{
    // write returns the number of bytes taken or -1, so a partial write counts as a failure too.
    if (sink.write(data) != data.size())
        throw ESgappException(ESgappException::FileIo);
}

QString NoSuchFileMessage()
{
    // Borrows the text of a failed open request, so that a missing file reads the same at the
    // older levels.
    return FileRequestFailureMessage(TFileRequestKind::Open);
}

} // namespace

TSignTransfer::TSignTransfer(TCommunication &link, TTransferReport report)
    : m_link(link), m_report(std::move(report))
{
}

void TSignTransfer::Progress(const QString &name, uint32_t pos, uint32_t max) const
{
    // Command channels skip the callback altogether, so a cancel check placed in it does not run
    // during their transfers.
    if (!IsCommandChannel(name))
        m_report.ShowProgress(pos, max);
}

void TSignTransfer::Upload(const TSGFile &file)
{
    // Works on a copy because size and name are normalised. Both must be final before the branch,
    // since the header and the chunk loop are built from them.
    TSGFile f = file;
    f.Size = uint32_t(f.Data.size());
    f.Name = UploadName(f.Name, f.KeepCase);
    m_report.ShowStatus(SendingFileStatus(f.Name));
    Progress(f.Name, 0, f.Size);
    if (m_link.Protocol() >= 3)
        UploadByRequests(f);
    else
        UploadByLetters(f);
}

void TSignTransfer::UploadLocalFile(const QString &path, const QString &signName, uint8_t attr)
{
    const TSGFile file = LoadLocalFile(path, signName, attr);
    m_report.ShowStatus(TransferringFileStatus(file.Name));
    Upload(file);
}

void TSignTransfer::UploadCommand(const QString &channel, const QByteArray &text)
{
    Upload(CommandChannelFile(channel, text));
}

void TSignTransfer::UploadByLetters(const TSGFile &file)
{
    m_link.ResetSession();
    // The sg:: is needed: inside the class, UploadCommand alone names the member that writes to a
    // channel.
    m_link.Write(sg::UploadCommand(file));
    uint32_t done = 0;
    while (const auto chunk = NextChunk(done, file.Size, kOldUploadChunk)) {
        m_link.Write(QByteArrayView(file.Data).sliced(chunk->Offset, chunk->Length));
        done += chunk->Length;
        Progress(file.Name, done, file.Size);
    }
    m_link.FlushPacket();
    // With address 0 the upload ends at the flush. No reply is awaited, so the outcome on the sign
    // is not reported to the caller.
    if (m_link.Address() == 0)
        return;
    m_link.WaitCommandReply(ocUpload);
    TReplyReader in = ReaderOf(m_link);
    ReadUploadStatus(in);
    m_link.WaitReady();
}

void TSignTransfer::UploadByRequests(const TSGFile &file)
{
    m_link.SetNoAck();
    uint32_t handle = 0;
    // The handle is filled in while the reply is read, inside this call; the writes and the close
    // below depend on it.
    Request(m_link, CreateForWritingRequest(file),
            [&handle](TReplyReader &in) { handle = ReadCreateReply(in); });
    uint32_t done = 0;
    while (const auto chunk = NextChunk(done, file.Size)) {
        Request(m_link,
                WriteRequest(handle, chunk->Offset,
                             QByteArrayView(file.Data).sliced(chunk->Offset, chunk->Length)));
        done += chunk->Length;
        Progress(file.Name, done, file.Size);
    }
    Request(m_link, CloseRequest(handle), [](TReplyReader &in) {
        // The close reply may bring the sign's frame counters; without them the statistics keep
        // their earlier values.
        if (const auto counters = ReadCloseReply(in, true)) {
            LinkStatistics().SignFramesSent = counters->Sent;
            LinkStatistics().SignFramesReceived = counters->Received;
        }
    });
}

void TSignTransfer::Download(const QString &name, QIODevice &sink, uint32_t maxSize)
{
    m_report.ShowStatus(ReadingStatus(name));
    // The size is not known until the header arrives, so the display starts at 0 of 0.
    Progress(name, 0, 0);
    if (m_link.Protocol() >= 3)
        DownloadByRequests(name, sink, maxSize);
    else
        DownloadByLetters(name, sink, maxSize);
}

void TSignTransfer::DownloadByLetters(const QString &name, QIODevice &sink, uint32_t maxSize)
{
    m_link.ResetSession();
    m_link.Write(DownloadCommand(name));
    m_link.FlushPacket();
    m_link.WaitCommandReply(ocDownload);
    TReplyReader in = ReaderOf(m_link);
    // An empty result means the sign has no such file; it is turned into an exception here, before
    // the sink is touched.
    const std::optional<TSGFile> header = ReadDownloadHeader(in);
    if (!header)
        throw Exception(NoSuchFileMessage());
    // A size equal to the limit passes: with kMaxChannelDownload, 16777216 bytes are accepted and
    // 16777217 are refused.
    if (header->Size > maxSize)
        TReplyReader::fail();
    uint32_t done = 0;
    while (const auto chunk = NextChunk(done, header->Size)) {
        WriteAll(sink, in.bytes(int(chunk->Length)));
        done += chunk->Length;
        Progress(name, done, header->Size);
    }
}

void TSignTransfer::DownloadByRequests(const QString &name, QIODevice &sink, uint32_t maxSize)
{
    m_link.SetNoAck();
    TOpenReply open;
    Request(m_link, OpenForReadingRequest(name),
            [&open](TReplyReader &in) { open = ReadOpenReply(in); });
    const uint32_t size = open.Header.Size;
    // Tested on the size in the open reply, before the first read request, so a refused file
    // leaves the sink empty.
    if (size > maxSize)
        TReplyReader::fail();
    uint32_t done = 0;
    while (const auto chunk = NextChunk(done, size)) {
        QByteArray data;
        Request(m_link, ReadRequest(open.Handle, chunk->Offset, chunk->Length),
                [&data, &chunk](TReplyReader &in) { data = ReadReadReply(in, chunk->Length); });
        WriteAll(sink, data);
        // Advances by the bytes received, not by the bytes asked for, so the next offset continues
        // exactly where the sink ends.
        done += uint32_t(data.size());
        Progress(name, done, size);
    }
    Request(m_link, CloseRequest(open.Handle), [](TReplyReader &in) { ReadCloseReply(in, false); });
}

QByteArray TSignTransfer::DownloadToMemory(const QString &name, uint32_t maxSize)
{
    QByteArray data;
    // The buffer writes straight into data, which therefore holds the whole file once Download
    // returns.
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    Download(name, buffer, maxSize);
    return data;
}

QString TSignTransfer::DownloadToFile(const QString &name, const QString &folder)
{
    // Comes before the local file is opened. It also refuses names with "$", so a command channel
    // cannot be fetched this way.
    CheckDownloadName(name);
    const QString path = LocalFilePath(folder, name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ESgappException(ESgappException::FileIo);
    Download(name, file);
    // Until commit succeeds the data sits in a temporary file; if Download throws, the QSaveFile
    // destructor discards it and an existing local file is kept.
    if (!file.commit())
        throw ESgappException(ESgappException::FileIo);
    return path;
}

} // namespace sg
