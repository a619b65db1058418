#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Bytes written as hexadecimal pairs; whitespace is ignored and "#" starts a comment that runs
// to the end of the line.
inline QByteArray HexBytes(const QByteArray &text)
{
    QByteArray digits;
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype comment = line.indexOf('#');
        digits += line.left(comment < 0 ? line.size() : comment).simplified().replace(' ', "");
    }
    return QByteArray::fromHex(digits);
}

// A fixture of tests/data in that form.
inline QByteArray HexFixture(const QString &name)
{
    QFile file(QStringLiteral(SG_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return HexBytes(file.readAll());
}
