/*
 * Turns a text message into page files and PNG pictures on disk. RenderCommand describes the
 * command and points it at Render, which loads the message into a TTextMessage, makes the folder
 * and then handles one page at a time: the .emb file first, its picture second, each through
 * SaveFile. A failure leaves as TCliError and ends the loop, so the files of earlier pages stay.
 */
#include "cli/rendercommand.h"

#include "cli/clierror.h"
#include "cli/jobrunner.h"
#include "cli/progressbar.h"
#include "cli/textmessage.h"
#include "text/colortype.h"
#include "text/embfile.h"
#include "text/embpagebuilder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace sg {
namespace {

// Whole or not at all: an interrupted or failed write leaves any older file as it was.
void SaveFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file that takes the place of path only in commit(); leaving
    // by the throw drops the temporary one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw TCliError(kExitFailed,
                        QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
}

QByteArray PngBytes(const QImage &image)
{
    // Encoding in memory raises an encoding failure before SaveFile opens a file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw TCliError(kExitFailed, QStringLiteral("The page picture cannot be encoded."));
    return bytes;
}

void Render(TCliContext &c)
{
    const QString path = c.Words[0];
    if (!c.Args.Has(QStringLiteral("out")))
        throw UsageError(QStringLiteral("render needs --out DIR"));
    const QString out = c.Args.Value(QStringLiteral("out"));
    TTextMessage message(path);
    TSGEdit &edit = message.Edit();
    // Done after the message has loaded, so a refused FILE.sgt leaves no new folder behind; a
    // folder that exists is no failure.
    if (!QDir().mkpath(out))
        throw TCliError(kExitFailed, QStringLiteral("Cannot create the folder \"%1\".").arg(out));

    const int pages = edit.Layout.PageCount();
    const QDir dir(out);
    QString written;
    for (int page = 0; page < pages; ++page) {
        // Ctrl+C arrives through the event loop; it stops between two whole files.
        QCoreApplication::processEvents();
        c.Runner.CheckInterrupted();
        // Counts finished pages: with 4 pages it shows 0, 25, 50 and 75, and Finish(true) fills
        // the bar. With no pages the loop, and so the division, is not reached.
        c.Bar.Show(QStringLiteral("Rendering page %1 of %2...").arg(page + 1).arg(pages),
                   page * 100 / pages);
        const QString embName = PageFileName(page);
        SaveFile(dir.filePath(embName), EmbFileBytes(BuildEmbPage(edit, page), SignColorType()));
        const QString pngName = QFileInfo(embName).completeBaseName() + QStringLiteral(".png");
        SaveFile(dir.filePath(pngName), PngBytes(edit.Layout.PageImage(page)));
        // Printed after the loop, so a run that stops early lists no paths.
        written += dir.filePath(embName) + u'\n' + dir.filePath(pngName) + u'\n';
    }
    c.Bar.Finish(true);
    c.Print(written);
}

} // namespace

TCliCommand RenderCommand()
{
    return {QStringLiteral("render"),
            QStringLiteral("FILE.sgt --out DIR"),
            QStringLiteral("page files and pictures of a text message, no sign"),
            QStringLiteral(
                "Lays out the text message FILE.sgt as a Send would, for the sign colour type "
                "of the saved sign specification, and writes into DIR (made when missing) the "
                "page files the sign is sent, 0000.emb, 0001.emb, ..., and a PNG picture of "
                "each page, 0000.png, 0001.png, .... Each file is written whole or not at all; "
                "the paths written are printed, one a line. No sign is reached: the connection "
                "options are ignored."),
            {QStringLiteral("out")},
            1,
            1,
            true,
            &Render};
}

} // namespace sg
