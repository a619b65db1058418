/*
 * Checks a picture against a stored PNG, or stores it as the new one when the environment asks for
 * that. A missing golden picture, another size or a single differing pixel fails the check, with a
 * warning that tells why. After a pixel mismatch the actual picture goes to the temporary folder
 * under the same name, so that the two can be compared by eye.
 */
#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QTest>

// Compares a picture pixel for pixel with tests/data/layout/<name>.png. With SG_UPDATE_GOLDEN=1
// in the environment the picture is written there instead (then review and commit it).
inline bool matchesGolden(const QImage &actual, const QString &name)
{
    const QString path = QStringLiteral(SG_TEST_DATA "/layout/") + name + QStringLiteral(".png");
    // Both sides are brought to RGB32, so that a difference in pixel format alone does not count.
    const QImage picture = actual.convertToFormat(QImage::Format_RGB32);
    if (qEnvironmentVariableIntValue("SG_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QStringLiteral(SG_TEST_DATA "/layout"));
        if (!picture.save(path, "PNG")) {
            qWarning("cannot write %s", qPrintable(path));
            return false;
        }
        return true;
    }
    const QImage expected = QImage(path).convertToFormat(QImage::Format_RGB32);
    if (expected.isNull()) {
        qWarning("no golden picture %s (run with SG_UPDATE_GOLDEN=1)", qPrintable(path));
        return false;
    }
    if (expected.size() != picture.size()) {
        qWarning("%s: size %dx%d, expected %dx%d", qPrintable(name), picture.width(),
                 picture.height(), expected.width(), expected.height());
        return false;
    }
    int differing = 0;
    QPoint first;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // The count rises only where pixels differ, so first is set once: the leftmost
            // difference in the topmost differing row.
            if (picture.pixel(x, y) != expected.pixel(x, y) && differing++ == 0)
                first = QPoint(x, y);
        }
    }
    if (differing == 0)
        return true;
    const QString saved = QDir::tempPath() + QLatin1Char('/') + name + QStringLiteral(".png");
    picture.save(saved, "PNG");
    qWarning("%s: %d pixels differ, the first at (%d, %d); the picture is in %s", qPrintable(name),
             differing, first.x(), first.y(), qPrintable(saved));
    return false;
}
