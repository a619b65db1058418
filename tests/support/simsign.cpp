/*
 * Runs a virtual sign in a temporary folder and builds the settings, links and jobs that reach it.
 * start() comes first: it fixes the level and yields the pty path, which Settings(), and through
 * it Job() and SendJob(), copy at the time of the call. The store and the transcript are read
 * straight from disk, so a test sees what the sign process has written up to then.
 */
#include "support/simsign.h"

#include "link/serialcomms.h"

#include <QDir>
#include <QFile>

namespace sg::test {

TLinkTimings TSimSign::FastTimings()
{
    TLinkTimings t;
    t.DefaultTimeout = 250;
    t.AckTimeout = 250;
    t.RepeatGap = 20;
    t.DrainQuiet = 5;
    t.DrainLimit = 200;
    t.ModemGuard = 100;
    return t;
}

bool TSimSign::start(int level, const QStringList &extra)
{
    m_level = level;
    QDir().mkpath(StorePath());
    return m_sim.start(QStringList{"--level", QString::number(level), "--store", StorePath(),
                                   "--transcript", m_dir.filePath("transcript.log")} +
                       extra);
}

TCommSettings TSimSign::Settings() const
{
    TCommSettings s;
    s.ComPort = device();
    s.BaudRate = kFastLine;
    s.Protocol = m_level;
    return s;
}

TLinkFactory TSimSign::LinkFactory(TLinkTimings timings) const
{
    // Copied so that the factory holds no pointer to this object: it may outlive the TSimSign, and
    // a later start() at another level does not change it.
    const int level = m_level;
    return [level, timings](const TLinkTarget &target) -> std::unique_ptr<TCommunication> {
        auto link = std::make_unique<TSerialComms>(target.Port, target.BaudRate);
        link->SetTimings(timings);
        link->SetFixedProtocol(level);
        link->SetAddress(target.Address);
        link->SetGroup(target.Group);
        return link;
    };
}

std::unique_ptr<TInstallThread> TSimSign::Job(uint32_t kind) const
{
    auto job = std::make_unique<TInstallThread>(kind);
    job->Settings = Settings();
    job->CreateLink = LinkFactory();
    return job;
}

std::unique_ptr<TCommThread> TSimSign::SendJob(int kind) const
{
    auto job = std::make_unique<TCommThread>(kind);
    job->Settings = Settings();
    job->CreateLink = LinkFactory();
    job->SettleMs = 0;
    return job;
}

QString TSimSign::StorePath(const QString &address) const
{
    const QString store = m_dir.filePath("store");
    return address.isEmpty() ? store : store + QLatin1Char('/') + address;
}

QByteArray TSimSign::StoredFile(const QString &name, const QString &address) const
{
    QFile file(QDir(StorePath(address)).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = file.readAll();
    // An empty file must differ from a missing one, which gives a null array; QByteArray("") is
    // empty but not null.
    if (data.isNull())
        data = QByteArray("");
    return data;
}

QStringList TSimSign::StoredNames(const QString &address) const
{
    QStringList names = QDir(StorePath(address)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    names.removeAll(QStringLiteral("sgsim-store.index"));
    return names;
}

QStringList TSimSign::Transcript() const
{
    QFile file(m_dir.filePath("transcript.log"));
    QStringList lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Cuts through the first space: "12 open" gives "open". Lines without a space, such as the
        // empty piece after the last newline, are dropped.
        const qsizetype space = line.indexOf(' ');
        if (space > 0)
            lines.append(QString::fromUtf8(line.mid(space + 1)));
    }
    return lines;
}

} // namespace sg::test
