/*
 * Installs and removes a desktop entry, a MIME package and icons under the user's data folder, and
 * edits the user's default applications through TMimeApps. registerFileTypes writes the files
 * first and claims the defaults afterwards; unregisterFileTypes gives up the defaults first and
 * then deletes the files it recognises as its own. The desktop entry and the package are
 * recognised by a marker line, the icons by comparing their bytes with the built-in resources.
 */
#include "shell/filetypes.h"

#include "shell/mimeapps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace sg {
namespace {

// Marks the files this program wrote, so that unregistering never removes another's.
const QByteArray kMarker = "X-Orvane-Registered=sgcenter";
// The package is XML and has no key=value lines, so its marker is a comment.
const QByteArray kXmlMarker = "<!-- X-Orvane-Registered=sgcenter -->";

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString desktopFilePath()
{
    return dataHome() + QStringLiteral("/applications/") + QLatin1String(kDesktopId);
}

QString mimePackagePath()
{
    return dataHome() + QStringLiteral("/mime/packages/orvane-sgcenter.xml");
}

struct TIcon {
    const char *resource;
    const char *file;
};
constexpr TIcon kIcons[] = {
    {":/sg/shell/sgcenter.svg", "/icons/hicolor/scalable/apps/orvane-sgcenter.svg"},
    {":/sg/shell/richtext.svg", "/icons/hicolor/scalable/mimetypes/application-x-sg-richtext.svg"},
    {":/sg/shell/schedule.svg",
     "/icons/hicolor/scalable/mimetypes/application-x-sg-runningdescript.svg"},
};

// Exec quoting of the desktop entry format: the path in double quotes, with the quote, the
// backtick, the dollar sign and the backslash escaped by a backslash (which the string
// escaping of the file doubles again); "%" doubled so that it is not a field code.
QString quotedExec(const QString &path)
{
    QString q;
    for (const QChar c : path) {
        // A dollar sign is written as \\$: the string unescaping of the file turns that into \$,
        // and the Exec unquoting into $.
        if (c == u'"' || c == u'`' || c == u'$')
            q += QStringLiteral("\\\\");
        // Three backslashes added here and the character itself make four in the file; string
        // unescaping leaves two, Exec unquoting one.
        if (c == u'\\')
            q += QStringLiteral("\\\\\\");
        if (c == u'%')
            q += c;
        q += c;
    }
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QByteArray desktopEntry(const QString &programPath)
{
    QByteArray text;
    text += "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=KOR LED Center\n"
            "Comment=Compose and send messages to LED signs\n";
    // The %f is appended after quoting, so its percent sign stays single and the desktop replaces
    // it with one file path.
    text += "Exec=" + quotedExec(programPath).toUtf8() + " %f\n";
    text += "Icon=orvane-sgcenter\n"
            "Terminal=false\n"
            "Categories=Graphics;Office;\n";
    // Starting from a QByteArray makes each + a concatenation; two plain char pointers cannot be
    // added.
    text += QByteArray("MimeType=") + kRichTextType + ';' + kScheduleType + ";\n";
    text += kMarker + '\n';
    return text;
}

// "*.rdf" is also RDF/XML. Some readers let a user's glob hide the system's same glob, so
// the package repeats RDF/XML's claim and the magic decides between the two.
QByteArray mimePackage()
{
    // An XML declaration must stand at the very start of the document, so the marker follows it.
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + kXmlMarker + '\n';
    text += R"(<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-sg-richtext">
    <comment>SG Rich Text</comment>
    <icon name="application-x-sg-richtext"/>
    <magic priority="80">
      <match type="string" offset="0" value="\x8bSGT\r\n\x1a\n"/>
    </magic>
    <glob pattern="*.sgt"/>
  </mime-type>
  <mime-type type="application/x-sg-runningdescript">
    <comment>Running schedule</comment>
    <icon name="application-x-sg-runningdescript"/>
    <magic priority="80">
      <match type="string" offset="0" value="\x8bRDF\r\n\x1a\n"/>
    </magic>
    <glob pattern="*.rdf"/>
  </mime-type>
  <mime-type type="application/rdf+xml">
    <comment>RDF file</comment>
    <sub-class-of type="application/xml"/>
    <glob pattern="*.rdf"/>
  </mime-type>
</mime-info>
)";
    return text;
}

bool writeFile(const QString &path, const QByteArray &content, QString *error)
{
    // The result is not tested because a folder that could not be made shows up as a failed open
    // below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
    // leaves an earlier file as it was.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return true;
    *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return false;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // Reads at most 1 << 20 = 1048576 bytes. A missing or unreadable file gives an empty array, in
    // which no marker is found.
    return file.open(QIODevice::ReadOnly) ? file.read(1 << 20) : QByteArray();
}

QByteArray resource(const char *name)
{
    return readFile(QString::fromLatin1(name));
}

bool removeIf(const QString &path, bool ours, QString *error)
{
    // A file that is not ours, or is already gone, counts as success; only a failed deletion sets
    // the error.
    if (!ours || !QFileInfo::exists(path) || QFile::remove(path))
        return true;
    *error = QStringLiteral("Cannot remove %1").arg(path);
    return false;
}

// The desktop's caches; where a tool is missing the desktop reads the files themselves.
void refreshDesktopCaches()
{
    const auto run = [](const QString &tool, const QStringList &args) {
        const QString exe = QStandardPaths::findExecutable(tool);
        if (exe.isEmpty())
            return;
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(exe, args);
        // Waits at most 30 seconds; a tool still running then is killed when p is destroyed. The
        // exit code is not looked at, so a failing tool does not fail the registration.
        p.waitForFinished(30000);
    };
    const QString mimeDir = dataHome() + QStringLiteral("/mime");
    // update-mime-database works from the packages folder, so it is not started when there is
    // none.
    if (QFileInfo::exists(mimeDir + QStringLiteral("/packages")))
        run(QStringLiteral("update-mime-database"), {mimeDir});
    run(QStringLiteral("update-desktop-database"), {dataHome() + QStringLiteral("/applications")});
}

} // namespace

bool registerFileTypes(const QString &programPath, QString *error)
{
    // The first failure ends the registration and leaves the files already written; a later run
    // replaces them.
    if (!writeFile(desktopFilePath(), desktopEntry(programPath), error) ||
        !writeFile(mimePackagePath(), mimePackage(), error))
        return false;
    for (const TIcon &icon : kIcons) {
        if (!writeFile(dataHome() + QLatin1String(icon.file), resource(icon.resource), error))
            return false;
    }
    // The defaults name the desktop entry by its id, so they are set only once that entry is on
    // disk.
    TMimeApps apps(TMimeApps::userFilePath());
    for (const char *type : {kRichTextType, kScheduleType}) {
        if (!apps.setDefaultIfUnset(QLatin1String(type), QLatin1String(kDesktopId))) {
            *error = QStringLiteral("Cannot write %1").arg(TMimeApps::userFilePath());
            return false;
        }
    }
    refreshDesktopCaches();
    return true;
}

bool unregisterFileTypes(QString *error)
{
    TMimeApps apps(TMimeApps::userFilePath());
    for (const char *type : {kRichTextType, kScheduleType}) {
        if (!apps.removeDefaultIf(QLatin1String(type), QLatin1String(kDesktopId))) {
            *error = QStringLiteral("Cannot write %1").arg(TMimeApps::userFilePath());
            return false;
        }
    }
    const QString desktop = desktopFilePath();
    const QString package = mimePackagePath();
    // The && chain stops at the first failed removal, so the error message belongs to that file
    // and is not overwritten.
    bool ok = removeIf(desktop, readFile(desktop).contains(kMarker), error) &&
              removeIf(package, readFile(package).contains(kXmlMarker), error);
    for (const TIcon &icon : kIcons) {
        const QString path = dataHome() + QLatin1String(icon.file);
        // Icons carry no marker; one whose bytes differ from the resource is taken as somebody
        // else's and stays.
        ok = ok && removeIf(path, readFile(path) == resource(icon.resource), error);
    }
    // Runs even after a failed removal, since the defaults and perhaps some files have changed by
    // then.
    refreshDesktopCaches();
    return ok;
}

} // namespace sg
