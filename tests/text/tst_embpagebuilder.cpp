#include "editdoc.h"

#include "text/colorkinds.h"
#include "text/colortype.h"
#include "text/embpagebuilder.h"

#include <QtTest>

using namespace sg;

namespace {

constexpr TColorValue kPageBackground = 0x202020;
constexpr TColorValue kPairBack = 0x0000FF;

// Page 0: "ab" and a time field, green, in font 0 (12 + 4 high). Page 1: "c" red, a sensor
// field in a custom pair and a 6-pixel font, and a red counter in font 0. On a 256 x 40 page
// with margins 3 and 2, text shifted 1 right, 1 pixel of character spacing.
void writeFields(TEditDoc &doc)
{
    TSGPageSettings settings = doc.edit.Layout.PageSettings();
    settings.PageWidth = 256;
    settings.PageHeight = 40;
    settings.MarginLeft = 3;
    settings.MarginTop = 2;
    settings.OffsetX = 1;
    settings.CharSpace = 1;
    settings.BkgndColor = kPageBackground;
    doc.edit.SetPageSettings(settings);

    doc.Run(QStringLiteral("c:2 t:ab"));
    doc.edit.InsertTimeField(TSGTimeFormat(0, QStringLiteral("hh:nn")));
    doc.edit.TypeItem(icPageBreak);
    doc.Run(QStringLiteral("c:1 t:c"));
    const TSGFont normal = doc.edit.SelectedFont;
    TSGFont small = normal;
    small.Size = 6;
    doc.edit.SetFontOfSelection(small);
    doc.edit.SetColorOfSelection(kCustomColorKind, 0x00FFFF, kPairBack);
    doc.edit.InsertSensorField(TSGTempFormat());
    doc.edit.SetFontOfSelection(normal);
    doc.edit.SetColorOfSelection(1, 0, 0);
    doc.edit.InsertCounter(TSGDecounter());
}

bool allOf(const QImage &image, const QRect &box, TColorValue color)
{
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) != (ToQRgb(color) & 0xFFFFFF))
                return false;
        }
    }
    return true;
}

QRect boxOf(const TEmbField &field)
{
    return QRect(field.Left, field.Top, field.Width, field.Height);
}

} // namespace

class TstEmbPageBuilder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SetSignColorType(8); }

    void fieldsWhereTheLayoutPlacedThem()
    {
        TEditDoc doc;
        writeFields(doc);
        QCOMPARE(doc.edit.Layout.PageCount(), 2);

        const TEmbPage first = BuildEmbPage(doc.edit, 0);
        QCOMPARE(first.Picture, doc.edit.Layout.SignPageImage(0));
        QCOMPARE(first.Background, kPageBackground);
        QVERIFY(!first.HasBackgroundPicture);
        QCOMPARE(first.Fields.size(), size_t(1));
        const TEmbField &time = first.Fields[0];
        QCOMPARE(time.Tag, QByteArray("TIME"));
        QCOMPARE(time.CodeString, QByteArray("H:n"));
        QCOMPARE(time.Left, 3 + 1 + 2 * (6 + 1)); // margin, shift, "ab" with spacing
        QCOMPARE(time.Top, 2);
        QCOMPARE(time.Height, 16);
        QCOMPARE(time.Ascent, 12);
        QCOMPARE(time.Background, kPageBackground); // green has no back colour of its own
        QCOMPARE(time.CharSpace, 1);
        // The sign draws the field: the picture leaves its box blank, the page image does not.
        QVERIFY(time.Width > 0);
        QVERIFY(allOf(first.Picture, boxOf(time), kPageBackground));
        QVERIFY(!allOf(doc.edit.Layout.PageImage(0), boxOf(time), kPageBackground));

        const TEmbPage second = BuildEmbPage(doc.edit, 1);
        QCOMPARE(second.Picture, doc.edit.Layout.SignPageImage(1));
        QCOMPARE(second.Fields.size(), size_t(2));
        const TEmbField &sensor = second.Fields[0];
        QCOMPARE(sensor.Tag, QByteArray("TMPR"));
        QCOMPARE(sensor.CodeString, QByteArray("30CT"));
        QCOMPARE(sensor.Left, 3 + 1 + 6 + 1);
        QCOMPARE(sensor.Top, 2 + 12 - 6); // on the baseline of the 12-pixel line
        QCOMPARE(sensor.Height, 8);
        QCOMPARE(sensor.Ascent, 6);
        QCOMPARE(sensor.Descent, 2);
        QCOMPARE(sensor.Background, kPairBack);
        const TEmbField &counter = second.Fields[1];
        QCOMPARE(counter.Tag, QByteArray("DECN"));
        // The counter stands where the layout put it after the sensor field's advance, so the
        // record's width is the width the layout gave the field.
        QCOMPARE(counter.Left, sensor.Left + sensor.Width + 1);
        QCOMPARE(counter.Top, 2);
        QCOMPARE(counter.Height, 16);
        for (const TEmbGlyph &glyph : sensor.Glyphs)
            QVERIFY(glyph.Picture.isNull() || glyph.Picture.height() == 8);
    }

    void pageBeyondTheTextIsItsBackground()
    {
        TEditDoc doc;
        writeFields(doc);
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        doc.edit.Objects.Background = TSGBitmap(picture);
        const TEmbPage beyond = BuildEmbPage(doc.edit, 2);
        QVERIFY(beyond.Fields.empty());
        QCOMPARE(beyond.Picture.size(), QSize(256, 40));
        QVERIFY(allOf(beyond.Picture, beyond.Picture.rect(), kPageBackground));
        QVERIFY(beyond.HasBackgroundPicture);
    }
};

QTEST_MAIN(TstEmbPageBuilder)
#include "tst_embpagebuilder.moc"
