// Page-file bench: building one page file of a real text, in milliseconds per page, split into
// rendering (BuildEmbPage: the editor's sign page and the glyphs of its live fields), encoding
// the body and deflating it, with deflate's share of the whole and against zlib's own
// compress2 on the same body in the same run.
#include "text/colortype.h"
#include "text/embfile.h"
#include "text/embpagebuilder.h"
#include "text/glyphprovider.h"
#include "text/rawdeflate.h"
#include "text/sgedit.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <zlib.h>

#include <cstdio>

namespace {

struct TCase {
    int width;
    int height;
    int colorType;
    int fontSize; // points
    int runs;
};

// Coloured lines of words, every line led by a time field, a sensor field or nothing in turn,
// until the first page is full.
void writeText(sg::TSGEdit &edit, const TCase &c)
{
    sg::TSGPageSettings settings = edit.Layout.PageSettings();
    settings.PageWidth = c.width;
    settings.PageHeight = c.height;
    settings.CharSpace = 1;
    edit.SetPageSettings(settings);
    sg::TSGFont font;
    font.Name = QStringLiteral("DejaVu Sans");
    font.Size = c.fontSize;
    edit.SetFontOfSelection(font);
    const int colours[] = {1, 2, 3};
    for (int row = 0; edit.Layout.PageCount() < 2; ++row) {
        edit.SetColorOfSelection(colours[row % 3], 0, 0);
        if (row % 3 == 0)
            edit.InsertTimeField(sg::TSGTimeFormat(0, QStringLiteral("hh:nn:ss")));
        else if (row % 3 == 1)
            edit.InsertSensorField(sg::TSGTempFormat());
        edit.TypeText(QStringLiteral(" Welcome to the show, row %1").arg(row));
        edit.TypeItem(sg::icParagraph);
    }
}

double compress2Ms(const QByteArray &body, int runs)
{
    QByteArray out(qsizetype(compressBound(uLong(body.size()))), '\0');
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i) {
        uLongf size = uLongf(out.size());
        compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                  reinterpret_cast<const Bytef *>(body.data()), uLong(body.size()), 9);
    }
    return double(timer.nsecsElapsed()) / 1e6 / runs;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const TCase cases[] = {{128, 32, 1, 8, 400}, {128, 32, 8, 8, 400}, {1024, 256, 8, 24, 40}};
    std::printf("%-10s %4s %6s %10s %10s %10s %10s %8s %14s\n", "page", "type", "fields",
                "render ms", "encode ms", "deflate ms", "total ms", "deflate", "vs compress2");
    for (const TCase &c : cases) {
        sg::SetSignColorType(c.colorType);
        sg::TDesktopGlyphProvider glyphs;
        sg::TSGEdit edit(glyphs, sg::MakeMemoryHistoryStore());
        writeText(edit, c);
        double render = 0, encode = 0, deflate = 0;
        QByteArray body;
        size_t fields = 0;
        QElapsedTimer timer;
        for (int i = 0; i < c.runs; ++i) {
            timer.start();
            const sg::TEmbPage page = sg::BuildEmbPage(edit, 0);
            render += double(timer.nsecsElapsed());
            timer.start();
            body = sg::EmbBody(page, c.colorType);
            encode += double(timer.nsecsElapsed());
            timer.start();
            const QByteArray packed = sg::DeflateWithoutHeader(body);
            deflate += double(timer.nsecsElapsed());
            if (packed.isEmpty())
                return 1;
            fields = page.Fields.size();
        }
        render /= 1e6 * c.runs;
        encode /= 1e6 * c.runs;
        deflate /= 1e6 * c.runs;
        const double total = render + encode + deflate;
        std::printf("%4dx%-5d %4d %6zu %10.3f %10.3f %10.3f %10.3f %7.0f%% %13.2fx\n", c.width,
                    c.height, c.colorType, fields, render, encode, deflate, total,
                    100 * deflate / total, deflate / compress2Ms(body, c.runs));
    }
    return 0;
}
