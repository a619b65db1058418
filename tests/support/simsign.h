#pragma once

#include "link/linktimings.h"
#include "signops/commsettings.h"
#include "signops/commthread.h"
#include "signops/installthread.h"
#include "support/simprocess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace sg::test {

// A virtual sign for job tests: sgsim on a pty with its store and transcript in a private
// folder, and the settings and link factory that lead a job to it.
class TSimSign {
public:
    // Fast enough that the paced flush of a packet takes no time worth counting.
    static constexpr int kFastLine = 921600;

    // Short waits, so that failure paths take milliseconds; tries stay as the program's.
    static TLinkTimings FastTimings();

    bool start(int level, const QStringList &extra = {});
    QString errorText() const { return m_sim.errorText(); }
    QString device() const { return m_sim.device(); }
    int level() const { return m_level; }

    // The saved settings of a program whose sign is this one.
    TCommSettings Settings() const;
    TLinkFactory LinkFactory(TLinkTimings timings = FastTimings()) const;
    // A management job of kind to this sign.
    std::unique_ptr<TInstallThread> Job(uint32_t kind) const;
    // A send job of kind to this sign, without the pause before the work.
    std::unique_ptr<TCommThread> SendJob(int kind) const;

    // With several signs (--sign), each keeps its store under its address.
    QString StorePath(const QString &address = {}) const;
    // The contents of a stored file, or a null array when the store has none of that name.
    QByteArray StoredFile(const QString &name, const QString &address = {}) const;
    QStringList StoredNames(const QString &address = {}) const;
    // The transcript lines so far, without their time stamps.
    QStringList Transcript() const;

private:
    QTemporaryDir m_dir;
    TSimProcess m_sim;
    int m_level = 3;
};

} // namespace sg::test
