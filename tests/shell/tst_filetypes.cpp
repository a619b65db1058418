/*
 * Checks that registering the program's document types writes the desktop entry, icon, MIME
 * package and default applications, and that unregistering takes back what belongs to the program
 * and nothing else. The paths come from QStandardPaths, so the environment the test runs in
 * decides which directories are written. Files stay on disk from one test to the next; a test that
 * depends on the contents of the defaults file writes them first.
 */
#include "shell/filetypes.h"
#include "shell/mimeapps.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace sg;

namespace {

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}
QString desktopFile()
{
    return dataHome() + "/applications/orvane-sgcenter.desktop";
}
QString mimePackage()
{
    return dataHome() + "/mime/packages/orvane-sgcenter.xml";
}

// A file that is missing or cannot be opened gives an empty array, which then fails the contains
// checks of the caller.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent directories first, since opening a file for writing does not. A failed
// QVERIFY returns from this helper alone: the test is marked as failed, but its caller goes on.
void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

class TestFileTypes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs first: the process's MIME database is read on first use, after registering.
    void documentsAreKnownByTheirMagic()
    {
        QString error;
        QVERIFY2(registerFileTypes("/opt/kor/bin/sgcenter", &error), qPrintable(error));
        QTemporaryDir dir;
        // The length is given because the data contains zero bytes; without it QByteArray would
        // stop at the first one.
        writeFile(dir.filePath("message.sgt"), QByteArray("\x8bSGT\r\n\x1a\n\x01\0\0\0", 12));
        writeFile(dir.filePath("show.rdf"), QByteArray("\x8bRDF\r\n\x1a\n\x10\0\0\0", 12));
        // Has the same suffix as show.rdf but holds XML. The two must get different types, so the
        // content has to decide and not the name.
        writeFile(dir.filePath("meta.rdf"),
                  "<?xml version=\"1.0\"?>\n<rdf:RDF "
                  "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"></rdf:RDF>\n");
        const QMimeDatabase db;
        QCOMPARE(db.mimeTypeForFile(dir.filePath("message.sgt")).name(),
                 QLatin1String(kRichTextType));
        QCOMPARE(db.mimeTypeForFile(dir.filePath("show.rdf")).name(), QLatin1String(kScheduleType));
        QCOMPARE(db.mimeTypeForFile(dir.filePath("meta.rdf")).name(),
                 QStringLiteral("application/rdf+xml"));
    }

    void registerWritesEntryAndKeepsAnExistingDefault()
    {
        // Made before the defaults file is replaced, yet expected to report the new contents
        // below, so it must not hold on to what the file said at this point.
        TMimeApps apps(TMimeApps::userFilePath());
        QFile::remove(TMimeApps::userFilePath());
        writeFile(TMimeApps::userFilePath(), "[Default Applications]\n"
                                             "application/x-sg-runningdescript=other.desktop;\n"
                                             "text/plain=editor.desktop;\n");
        QString error;
        QVERIFY2(registerFileTypes("/opt/k or/sgcenter", &error), qPrintable(error));
        const QByteArray desktop = readAll(desktopFile());
        // The program path contains a space and must be quoted, or the desktop would take it as
        // two arguments.
        QVERIFY(desktop.contains("Exec=\"/opt/k or/sgcenter\" %f\n"));
        QVERIFY(desktop.contains(
            "MimeType=application/x-sg-richtext;application/x-sg-runningdescript;"));
        QVERIFY(QFile::exists(dataHome() + "/icons/hicolor/scalable/apps/orvane-sgcenter.svg"));
        // No default was set for this type, so registering fills it in. The schedule type already
        // had one and keeps it.
        QCOMPARE(apps.defaultFor(kRichTextType), QStringLiteral("orvane-sgcenter.desktop;"));
        QCOMPARE(apps.defaultFor(kScheduleType), QStringLiteral("other.desktop;"));
        QCOMPARE(apps.defaultFor("text/plain"), QStringLiteral("editor.desktop;"));
    }

    void unregisterRemovesOnlyOurOwnFiles()
    {
        QString error;
        QVERIFY(registerFileTypes("/usr/bin/sgcenter", &error));
        TMimeApps apps(TMimeApps::userFilePath());
        QVERIFY(apps.setDefaultIfUnset("text/plain", "editor.desktop"));
        const QString foreignIcon =
            dataHome() + "/icons/hicolor/scalable/mimetypes/application-x-sg-richtext.svg";
        // Lies in the same icon tree and is named after our type, but its content is someone
        // else's, so unregistering must leave it.
        writeFile(foreignIcon, "<svg>someone else's</svg>");
        QVERIFY2(unregisterFileTypes(&error), qPrintable(error));
        QVERIFY(!QFile::exists(desktopFile()));
        QVERIFY(!QFile::exists(mimePackage()));
        QVERIFY(!QFile::exists(dataHome() + "/icons/hicolor/scalable/apps/orvane-sgcenter.svg"));
        QVERIFY(QFile::exists(foreignIcon));
        QCOMPARE(apps.defaultFor(kRichTextType), QString());
        QCOMPARE(apps.defaultFor("text/plain"), QStringLiteral("editor.desktop;"));

        // Now a foreign file has the very name of our desktop entry. It must survive, so ownership
        // is judged by content and not by path, and finding nothing to remove still counts as
        // success.
        writeFile(desktopFile(), "[Desktop Entry]\nName=Not ours\n");
        QVERIFY(unregisterFileTypes(&error));
        QVERIFY(QFile::exists(desktopFile()));
    }

    // Another program comes first in the list and ours second. The entry is left exactly as it
    // was, our own name included, because the default in force is not ours.
    void unregisterKeepsAnotherProgramsDefault()
    {
        QFile::remove(TMimeApps::userFilePath());
        writeFile(
            TMimeApps::userFilePath(),
            "[Default "
            "Applications]\napplication/x-sg-richtext=other.desktop;orvane-sgcenter.desktop;\n");
        QString error;
        QVERIFY(unregisterFileTypes(&error));
        QCOMPARE(TMimeApps(TMimeApps::userFilePath()).defaultFor(kRichTextType),
                 QStringLiteral("other.desktop;orvane-sgcenter.desktop;"));
    }
};

QTEST_GUILESS_MAIN(TestFileTypes)
#include "tst_filetypes.moc"
