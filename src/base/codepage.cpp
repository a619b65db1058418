/*
 * Converts between Unicode text and the 8-bit code page whose name is held here under a mutex.
 * Each conversion copies the name under the lock and then works with a converter of its own, so
 * threads share nothing but the name.
 */
#include "base/codepage.h"

#include <QMutex>
#include <QStringDecoder>
#include <QStringEncoder>

namespace sg {
namespace {

QMutex nameMutex;
QString currentName = TCodePage::defaultName();

QByteArray nameBytes()
{
    QMutexLocker lock(&nameMutex);
    return currentName.toLatin1();
}

} // namespace

bool TCodePage::setName(const QString &name)
{
    // The name is tried out first, so an unknown one never replaces the current one.
    QStringEncoder probe(name.toLatin1().constData());
    if (!probe.isValid())
        return false;
    QMutexLocker lock(&nameMutex);
    currentName = name;
    return true;
}

QString TCodePage::name()
{
    QMutexLocker lock(&nameMutex);
    return currentName;
}

QByteArray TCodePage::encode(const QString &text)
{
    QStringEncoder encoder(nameBytes().constData(), QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

QString TCodePage::decode(QByteArrayView bytes)
{
    QStringDecoder decoder(nameBytes().constData(), QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray TCodePage::encodeFitting(const QString &text, qsizetype maxBytes)
{
    QByteArray whole = encode(text);
    if (whole.size() <= maxBytes)
        return whole;
    QStringEncoder encoder(nameBytes().constData(), QStringConverter::Flag::Stateless);
    QByteArray out;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is encoded as one piece, since neither half is a character by itself.
        const qsizetype width = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray piece = encoder.encode(QStringView(text).sliced(i, width));
        // Stops at the first piece that does not fit, even if a later one would, so the result
        // stays a true prefix.
        if (out.size() + piece.size() > maxBytes)
            break;
        out += piece;
        i += width;
    }
    return out;
}

} // namespace sg
