#pragma once

#include "signops/signfile.h"
#include "signops/transferreport.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class QIODevice;

namespace sg {

class TCommunication;

// Moves file contents between the PC and the sign's store over an open link, at the link's
// protocol level: the one-letter commands of levels 0 and 1, the stop-and-wait file requests
// of level 3. Names beginning with "$" are command channels and report no status.
class TSignTransfer {
public:
    explicit TSignTransfer(TCommunication &link, TTransferReport report = {});

    // Size is taken from Data; the name is lower-cased unless KeepCase.
    void Upload(const TSGFile &file);
    // The whole local file under signName (or its own name); see LoadLocalFile.
    void UploadLocalFile(const QString &path, const QString &signName = {}, uint8_t attr = 0);
    // Writes text into a command channel ("$CMD$", "$CFG$").
    void UploadCommand(const QString &channel, const QByteArray &text);

    // The file's data written to sink as it arrives. A file the sign does not have, or
    // one larger than maxSize, fails before anything is written.
    void Download(const QString &name, QIODevice &sink, uint32_t maxSize = UINT32_MAX);
    QByteArray DownloadToMemory(const QString &name, uint32_t maxSize);
    // Into folder under the plain form of name, through a temporary file that replaces the
    // local file only once the whole file has arrived; on any failure the local file stays as
    // it was. Returns the local path.
    QString DownloadToFile(const QString &name, const QString &folder);

    TCommunication &Link() const { return m_link; }
    const TTransferReport &Report() const { return m_report; }

private:
    void UploadByLetters(const TSGFile &file);
    void UploadByRequests(const TSGFile &file);
    void DownloadByLetters(const QString &name, QIODevice &sink, uint32_t maxSize);
    void DownloadByRequests(const QString &name, QIODevice &sink, uint32_t maxSize);
    void Progress(const QString &name, uint32_t pos, uint32_t max) const;

    TCommunication &m_link;
    TTransferReport m_report;
};

// A download into memory larger than this is refused.
inline constexpr uint32_t kMaxChannelDownload = 16u << 20;

} // namespace sg
