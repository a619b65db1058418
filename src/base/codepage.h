#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace sg {

// The one program-wide 8-bit code page of the file formats (default windows-1252).
// Set once at start-up from the configuration; safe to use from any thread.
class TCodePage {
public:
    static QString defaultName() { return QStringLiteral("windows-1252"); }
    // Returns false, keeping the current code page, when the name is not known.
    static bool setName(const QString &name);
    static QString name();

    static QByteArray encode(const QString &text);
    static QString decode(QByteArrayView bytes);
    // The longest prefix of text, cut at a character boundary, whose encoding fits maxBytes.
    static QByteArray encodeFitting(const QString &text, qsizetype maxBytes);
};

} // namespace sg
