// Page-file bench: building one page file, in milliseconds per page, split into rendering
// (the page picture and the glyphs of one live field), encoding the body and deflating it,
// with deflate's share of the whole and against zlib's own compress2 on the same body in the
// same run. The page picture here is painted with QPainter as a stand-in for the layout.
#include "text/embfile.h"
#include "text/embrender.h"
#include "text/rawdeflate.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>

#include <zlib.h>

#include <cstdio>

namespace {

struct TCase {
    int width;
    int height;
    int colorType;
    int runs;
};

QFont benchFont(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

sg::TEmbPage renderPage(const TCase &c)
{
    sg::TEmbPage page;
    page.Picture = QImage(c.width, c.height, QImage::Format_RGB32);
    page.Picture.fill(Qt::black);
    const int line = std::max(8, c.height / 4);
    {
        QPainter painter(&page.Picture);
        painter.setFont(benchFont(line - 2));
        const QColor colours[] = {Qt::red, Qt::green, Qt::yellow};
        for (int y = 0, i = 0; y + line <= c.height; y += line, ++i) {
            painter.setPen(colours[i % 3]);
            painter.drawText(0, y + line - 2,
                             QStringLiteral("Welcome to the show, row %1 ").arg(i).repeated(4));
        }
    }
    sg::TEmbFieldSource field;
    field.Object = sg::TSGTimeFormat(1, QStringLiteral("dddd hh:nn:ss"));
    field.Font = benchFont(line - 2);
    sg::TEmbFieldRenderer renderer(c.colorType, 0, 1);
    page.Fields.push_back(renderer.Render(field));
    return page;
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
    const TCase cases[] = {{128, 32, 1, 400}, {128, 32, 8, 400}, {1024, 256, 8, 40}};
    std::printf("%-10s %4s %10s %10s %10s %10s %8s %14s\n", "page", "type", "render ms",
                "encode ms", "deflate ms", "total ms", "deflate", "vs compress2");
    for (const TCase &c : cases) {
        double render = 0, encode = 0, deflate = 0;
        QByteArray body;
        QElapsedTimer timer;
        for (int i = 0; i < c.runs; ++i) {
            timer.start();
            const sg::TEmbPage page = renderPage(c);
            render += double(timer.nsecsElapsed());
            timer.start();
            body = sg::EmbBody(page, c.colorType);
            encode += double(timer.nsecsElapsed());
            timer.start();
            const QByteArray packed = sg::DeflateWithoutHeader(body);
            deflate += double(timer.nsecsElapsed());
            if (packed.isEmpty())
                return 1;
        }
        render /= 1e6 * c.runs;
        encode /= 1e6 * c.runs;
        deflate /= 1e6 * c.runs;
        const double total = render + encode + deflate;
        std::printf("%4dx%-5d %4d %10.3f %10.3f %10.3f %10.3f %7.0f%% %13.2fx\n", c.width, c.height,
                    c.colorType, render, encode, deflate, total, 100 * deflate / total,
                    deflate / compress2Ms(body, c.runs));
    }
    return 0;
}
