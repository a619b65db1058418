/*
 * Checks how a running program is reached by others over a local socket: framing of messages,
 * parsing of key=value texts, the server's reactions and the lock that lets one start find
 * another. Client channels and server share one thread in these tests, so replies and signals
 * arrive while a QTRY macro turns the event loop. The socket path is built from the instance
 * folder and a handle, which is how a second start gets from the lock's owner to its server.
 */
#include "base/errors.h"
#include "shell/instancefolder.h"
#include "shell/instancelock.h"
#include "shell/instanceserver.h"
#include "shell/shellchannel.h"
#include "shell/shellmessage.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace sg;

class TestInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void framesSurviveSplitReads()
    {
        QByteArray stream = TShellMessage::textMessage("open=/tmp/ä b.sgt", 42).frame() +
                            TShellMessage::codeMessage(kCodeHelp, 7, 42).frame();
        // Five bytes are less than the first frame, so takeFrame must return nothing and leave
        // them in the buffer, because the rest is appended to that same buffer.
        QByteArray buffer = stream.left(5);
        QVERIFY(!takeFrame(buffer));
        buffer += stream.mid(5);
        const auto text = takeFrame(buffer);
        QVERIFY(text);
        QCOMPARE(text->text, QStringLiteral("open=/tmp/ä b.sgt"));
        QCOMPARE(text->sender, 42);
        // The buffer held both frames at once, so the first call may remove no more than its own
        // bytes.
        const auto code = takeFrame(buffer);
        QVERIFY(code);
        // Written as a number and not as kCodeHelp, so a changed constant is noticed here.
        QCOMPARE(code->code, 0x504C4548u);
        QCOMPARE(code->param, 7);
        QVERIFY(buffer.isEmpty());
    }

    void hostileFramesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("frame");
        // A frame that can't become valid has to throw. An empty result means "wait for more
        // bytes", and a reader would then wait on a length that is never reached.
        QTest::newRow("huge length") << QByteArray::fromHex("ffffff7f54");
        QTest::newRow("zero length") << QByteArray::fromHex("00000000");
        QTest::newRow("unknown kind") << QByteArray::fromHex("010000005a");
        QTest::newRow("short code") << QByteArray::fromHex("030000004d0102");
    }
    void hostileFramesAreRefused()
    {
        QFETCH(QByteArray, frame);
        QVERIFY_THROWS_EXCEPTION(Exception, takeFrame(frame));
    }

    void keyValueTexts()
    {
        // Keys are trimmed and lower-cased. The value starts after the first equals sign, so "/a=b
        // c" keeps its own, and a text without one is all key.
        QCOMPARE(splitKeyValue(" ATTACH =12").key, QStringLiteral("attach"));
        QCOMPARE(splitKeyValue("open=/a=b c").value, QStringLiteral("/a=b c"));
        QCOMPARE(splitKeyValue("Unattach").key, QStringLiteral("unattach"));
    }

    void folderIsPrivate()
    {
        const QString folder = instanceFolder();
        QVERIFY(!folder.isEmpty());
        // In QFile::Permissions the low byte holds the group and other bits, so the mask leaves
        // out what the owner may do.
        QCOMPARE(QFileInfo(folder).permissions() & 0x00FF, QFile::Permissions());
    }

    void serverAnswersCodesAndTexts()
    {
        const QString folder = instanceFolder();
        TInstanceServer server;
        QVERIFY(server.listen(instanceSocketPath(folder, ownHandle())));
        QCOMPARE(QFileInfo(server.path()).permissions() & 0x00FF, QFile::Permissions());
        QSignalSpy opened(&server, &TInstanceServer::openRequested);
        QSignalSpy help(&server, &TInstanceServer::helpRequested);

        std::unique_ptr<TShellChannel> client(connectShellChannel(server.path(), 1000));
        QVERIFY(client);
        QSignalSpy replies(client.get(), &TShellChannel::received);
        client->send(TShellMessage::codeMessage(kCodeGeti, 0, 1));
        client->send(TShellMessage::codeMessage(kCodeHelp, 33, 1));
        client->send(TShellMessage::textMessage("open=/x/y.sgt", 1));
        // "12x" is no number, so this text must not attach a help window; HelpWindow stays at -1,
        // the value for none.
        client->send(TShellMessage::textMessage("attach=12x", 1));
        // Four messages went out but two replies are expected: the codes are answered, the open
        // text raises a signal instead.
        QTRY_COMPARE(replies.size(), 2);
        QCOMPARE(replies[0][0].value<TShellMessage>().code, kReplyKor);
        QCOMPARE(replies[1][0].value<TShellMessage>().code, kReplyOk);
        QTRY_COMPARE(opened.size(), 1);
        QCOMPARE(opened[0][0].toString(), QStringLiteral("/x/y.sgt"));
        QCOMPARE(help.size(), 1);
        QCOMPARE(help[0][0].toInt(), 33);
        QCOMPARE(server.HelpWindow(), -1);
    }

    void helpProgramAttachesReceivesAndDetaches()
    {
        TInstanceServer server;
        QVERIFY(server.listen(instanceSocketPath(instanceFolder(), ownHandle())));
        // Before a help program has attached there is nobody to send to, and the call reports that
        // with false.
        QVERIFY(!server.sendToHelp("help=1"));
        std::unique_ptr<TShellChannel> help(connectShellChannel(server.path(), 1000));
        QVERIFY(help);
        QSignalSpy received(help.get(), &TShellChannel::received);
        help->send(TShellMessage::textMessage("attach=4711", 4711));
        QTRY_COMPARE(server.HelpWindow(), 4711);
        // The text goes back over the connection that sent the attach text, so the channel's spy
        // sees it, with the server's own handle as sender.
        QVERIFY(server.sendToHelp("help=9"));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received[0][0].value<TShellMessage>().text, QStringLiteral("help=9"));
        QCOMPARE(received[0][0].value<TShellMessage>().sender, ownHandle());

        help->send(TShellMessage::textMessage("unattach", 4711));
        QTRY_COMPARE(server.HelpWindow(), -1);
        help->send(TShellMessage::textMessage("attach=4711", 4711));
        QTRY_COMPARE(server.HelpWindow(), 4711);
        // Destroying the channel closes the connection without an unattach text; the server has to
        // forget the window on the disconnect alone.
        help.reset();
        QTRY_COMPARE(server.HelpWindow(), -1);
    }

    void malformedFrameDropsOnlyThatPeer()
    {
        TInstanceServer server;
        QVERIFY(server.listen(instanceSocketPath(instanceFolder(), ownHandle())));
        QLocalSocket bad;
        bad.connectToServer(server.path());
        QVERIFY(bad.waitForConnected(1000));
        bad.write(QByteArray::fromHex("ffffffff00"));
        // The server hangs up on the bad frame; the event loop must run here for both ends to get
        // that far.
        QTRY_COMPARE(bad.state(), QLocalSocket::UnconnectedState);
        std::unique_ptr<TShellChannel> good(connectShellChannel(server.path(), 1000));
        QVERIFY(good);
        QSignalSpy replies(good.get(), &TShellChannel::received);
        good->send(TShellMessage::codeMessage(kCodeGeti, 0, 1));
        QTRY_COMPARE(replies.size(), 1);
        QCOMPARE(replies[0][0].value<TShellMessage>().code, kReplyKor);
    }

    void secondStartFindsAndActivatesTheFirst()
    {
        const QString folder = instanceFolder();
        TInstanceLock first(folder);
        QVERIFY(first.tryAcquire());
        TInstanceServer server;
        QVERIFY(server.listen(instanceSocketPath(folder, ownHandle())));
        QSignalSpy activated(&server, &TInstanceServer::activateRequested);

        // The second start runs in its own process in real life; here its blocking calls
        // get a thread so that this thread can serve the socket.
        TInstanceLock second(folder);
        // Both lock objects live in one process, so the lock must also hold between two objects
        // and not just between processes. The failed attempt still has to yield the owner's
        // handle, from which the socket path follows.
        QVERIFY(!second.tryAcquire());
        QCOMPARE(second.ownerHandle(), ownHandle());
        bool result = false;
        std::unique_ptr<QThread> thread(
            QThread::create([&] { result = activateLockOwner(folder, second, 5000); }));
        thread->start();
        // The loop serves the socket while the thread waits for its answer. It also orders access
        // to result, which is read after the thread has finished.
        QTRY_VERIFY(thread->isFinished());
        QVERIFY(result);
        QTRY_COMPARE(activated.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
