/*
 * Runs one upload job over a group of signs that share a single line and checks that a silent sign
 * doesn't stop the rest. The simulator plays signs 1, 2 and 3, while the address book also lists
 * sign 4, so that one must time out. The job opens a link for each sign, sends a small file and
 * the closing byte, and collects failures in the process-wide error list. The test then compares
 * the order of visits, the error list, the final state and the files in the simulator's store.
 */
#include "base/errors.h"
#include "link/communication.h"
#include "link/currentlink.h"
#include "shell/directjobhost.h"
#include "shell/errorlist.h"
#include "shell/linkjob.h"
#include "signops/addressbook.h"
#include "signops/closingcommand.h"
#include "signops/commsettings.h"
#include "signops/createlink.h"
#include "signops/linktarget.h"
#include "support/signupload.h"
#include "support/simprocess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace sg;
using namespace sg::test;

namespace {

// Short waits, since sign 4 never answers and its tries must run out before the loop reaches sign
// 3.
TLinkTimings busTimings()
{
    TLinkTimings t;
    t.DefaultTimeout = 150;
    t.AckTimeout = 150;
    t.RepeatGap = 10;
    t.DrainQuiet = 5;
    t.DrainLimit = 200;
    t.Tries = 3;
    return t;
}

// The address is part of the text, so a file stored under the wrong sign fails the comparison. For
// sign 1 it is 16 bytes, line end included.
QByteArray greetingFor(const QString &address)
{
    return "Hello, sign " + address.toLatin1() + "!\r\n";
}

// The send job's loop over a group of signs: each sign gets its own link, a small file and
// the closing byte; a sign that fails is written to the error list and the loop goes on.
class TGroupUploadJob : public TLinkJob {
public:
    explicit TGroupUploadJob(TCommSignList signs) : TLinkJob(1), m_signs(std::move(signs)) {}

    QStringList visited;

protected:
    void execute() override
    {
        ErrorList().clear();
        QString failed;
        for (const TCommSign &sign : m_signs) {
            // Outside the try block, so a cancel between two signs ends the whole job.
            checkCancelled();
            visited << sign.Address;
            setSignCaption(
                QStringLiteral("Sign #%1, %2, %3").arg(sign.Address, sign.Name, sign.Group));
            setState(StateConnecting);
            showProgress();
            try {
                const TLinkTarget target = LinkTargetFor(sign);
                // The lease lives inside the try block, so it ends before a handler runs and
                // before the next sign asks for a link.
                TCurrentLink::TLease lease = acquireLink();
                TCommunication &link =
                    lease.Link() ? *lease.Link() : lease.Set(CreateLink(target, busTimings()));
                openLink(link, true);
                setState(StateProgress);
                uploadSignFile(link, QStringLiteral("hello.txt"), greetingFor(sign.Address));
                SendClosingCommand(link, 'y');
            } catch (const EUserBreak &) {
                // A cancel is passed on, so it is not booked as a failure of this sign with the
                // loop going on.
                throw;
            } catch (const Exception &e) {
                ErrorList().add(QStringLiteral("Sign#") + sign.Address + u':' + e.message());
                // Each failed address gets its own comma, so sign 4 alone gives "4,".
                failed += sign.Address + u',';
            }
        }
        // After a failure the job is released and its display stays with the failed addresses;
        // otherwise the display is closed.
        if (!failed.isEmpty()) {
            setState(StateFinal);
            setStatusText(failed);
            host().releaseJob();
        } else {
            host().closeProgress();
        }
    }

private:
    TCommSignList m_signs;
};

} // namespace

class TestSignBus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aGroupOnOneLineReachesEachSign_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("VAV 3.x") << 3;
        QTest::newRow("VAV 2.x") << 1;
    }
    void aGroupOnOneLineReachesEachSign()
    {
        QFETCH(int, level);
        QTemporaryDir store;
        TSimProcess sim;
        QVERIFY2(sim.start({"--level", QString::number(level), "--sign", "1", "--sign", "2",
                            "--sign", "3", "--store", store.path()}),
                 qPrintable(sim.errorText()));
        // Nothing handed to the job names the protocol level, so it is saved in the settings
        // before the job runs.
        TCommSettings settings;
        settings.Protocol = level;
        settings.Save();

        const QString line = sim.device();
        TAddressBook book;
        // Sign 4 stands before sign 3 to show that the loop goes on after a failure. Sign 5 is in
        // another group and must not be visited.
        book.SetRows({
            {"1", "Gate", "", "Bus", "RS485", line, "115200", ""},
            {"2", "Hall", "", "Bus", "RS485", line, "115200", ""},
            {"4", "Roof", "", "Bus", "RS485", line, "115200", ""},
            {"3", "Yard", "", "Bus", "RS485", line, "115200", ""},
            {"5", "Desk", "", "Lobby", "RS485", line, "115200", ""},
        });
        TGroupUploadJob job(book.GetSigns("Bus"));
        TDirectJobHost host;
        job.run(host);

        // The visits follow the order of the rows, not that of the addresses.
        QCOMPARE(job.visited, QStringList({"1", "2", "4", "3"}));
        QCOMPARE(ErrorList().lines(), QStringList({"Sign#4:Communication timeout."}));
        QCOMPARE(job.State(), int(TJob::StateFinal));
        QCOMPARE(job.StatusText(), QStringLiteral("4,"));
        QVERIFY(host.released());
        QVERIFY(!CurrentLink().Exists());
        QCOMPARE(sim.stop(), 0);
        for (const QString address : {"1", "2", "3"}) {
            QFile stored(QDir(store.path()).filePath(address + "/hello.txt"));
            QVERIFY2(stored.open(QIODevice::ReadOnly), qPrintable(address));
            QCOMPARE(stored.readAll(), greetingFor(address));
        }
    }
};

QTEST_GUILESS_MAIN(TestSignBus)
#include "tst_signbus.moc"
