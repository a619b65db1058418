/*
 * Lists, renames and removes files on the sign, choosing the dialogue by the link's protocol
 * level. Older levels send one-letter commands, each in a fresh session whose reply is read
 * through a TReplyReader; level 3 works through transfers to and from command channels. Names to
 * rename or remove are checked before the first byte is sent, so a bad name leaves the store
 * untouched.
 */
#include "signops/signstoreops.h"

#include "link/communication.h"
#include "signops/commandchannel.h"
#include "signops/oldfilecommands.h"
#include "signops/signfilenames.h"
#include "signops/signtransfer.h"

namespace sg {
namespace {

// A level 0/1 command: the letter and its body in a fresh session, then the sign's "/" and
// the letter; the reply follows through the returned reader.
TReplyReader OldCommand(TCommunication &link, const QByteArray &command)
{
    link.ResetSession();
    link.Write(command);
    link.FlushPacket();
    link.WaitCommandReply(uint8_t(command[0]));
    // The reader holds a reference to the link and reads from it on demand, so it must not outlive
    // the link, and its reply must be consumed before the next command resets the session.
    return TReplyReader([&link](int count) { return link.Read(count); });
}

// The result of the last "$CMD$" text, of which only the first 4 bytes mean anything.
constexpr uint32_t kMaxLastErrorBytes = 4096;

} // namespace

TSignDirectory ListRootDirectory(TSignTransfer &transfer)
{
    return DecodeRootDirectory(transfer.DownloadToMemory(kDirectoryChannel, kMaxChannelDownload));
}

TOldDirectoryTotals ListOldDirectory(TSignTransfer &transfer,
                                     const std::function<void(const TSGFile &)> &onRecord)
{
    TCommunication &link = transfer.Link();
    TReplyReader list = OldCommand(link, ListFilesCommand());
    const TOldDirectoryHeader header = ReadOldDirectoryHeader(list);
    // The header's count sets the range: three files report 0, 1, 2 and 3 of 3, and an empty store
    // reports 0 of 0 and skips the loop.
    transfer.Report().ShowProgress(0, header.FileCount);
    for (uint32_t i = 0; i < header.FileCount; ++i) {
        const TSGFile record = ReadOldDirectoryRecord(list, header);
        if (onRecord)
            onRecord(record);
        transfer.Report().ShowProgress(i + 1, header.FileCount);
    }
    // The list has to be read to its end first; the next command starts a new session on the same
    // link.
    link.WaitReady();

    TOldDirectoryTotals totals;
    TReplyReader free = OldCommand(link, FreeBytesCommand());
    totals.FreeBytes = ReadByteCount(free);
    link.WaitReady();
    TReplyReader total = OldCommand(link, TotalBytesCommand());
    totals.TotalBytes = ReadByteCount(total);
    link.WaitReady();
    return totals;
}

int32_t RenameSignFile(TSignTransfer &transfer, const QString &oldName, const QString &newName)
{
    CheckSignFileName(oldName);
    CheckSignFileName(newName);
    TCommunication &link = transfer.Link();
    if (link.Protocol() < 3) {
        TReplyReader in = OldCommand(link, RenameCommand(oldName, newName));
        return ReadRenameReply(in) ? 0 : -1;
    }
    // The rename's outcome is not part of the upload. It is read from a second channel, which
    // holds the result of the last command text, so no other command may come between the two
    // steps.
    transfer.UploadCommand(kCommandChannel, RenameCommandText(oldName, newName));
    return DecodeLastErrorCode(transfer.DownloadToMemory(kLastErrorChannel, kMaxLastErrorBytes));
}

void RemoveSignFiles(TSignTransfer &transfer, const QStringList &names)
{
    // A separate pass over the whole list, so that a bad last name stops the removal before the
    // first file is gone.
    for (const QString &name : names)
        CheckSignFileName(name);
    TCommunication &link = transfer.Link();
    if (link.Protocol() >= 3) {
        // One command text carries the whole list here, whereas the older levels need a session
        // for each name.
        transfer.UploadCommand(kCommandChannel, RemoveCommandText(names));
        return;
    }
    for (const QString &name : names) {
        TReplyReader in = OldCommand(link, RemoveCommand(name));
        // The reply byte is consumed only to bring the stream to the point where WaitReady can
        // follow; its value is not examined.
        in.u8();
        link.WaitReady();
    }
}

} // namespace sg
