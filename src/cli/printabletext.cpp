/*
 * Replaces control characters one for one, newlines and tabs included, keeping the length.
 */
#include "cli/printabletext.h"

namespace sg {

QString PrintableText(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c.category() == QChar::Other_Control)
            c = u'?';
    }
    return out;
}

} // namespace sg
