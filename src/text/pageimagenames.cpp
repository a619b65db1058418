/*
 * Builds the path of one page's picture from the chosen path by editing its text, folder and
 * extension unchanged.
 */
#include "text/pageimagenames.h"

#include <QFileInfo>

namespace sg {

QString AllPagesImagePath(const QString &chosenPath, int page)
{
    const QFileInfo chosen(chosenPath);
    const QString suffix = chosen.suffix();
    QString stem = chosenPath.left(chosenPath.size() - (suffix.isEmpty() ? 0 : suffix.size() + 1));
    const QString name = QFileInfo(stem).fileName();
    // A final 1 after another digit is kept: for Page21.png, page 3 goes to "Page21 3.png".
    if (name.size() >= 2 && name.endsWith(QLatin1Char('1')) && !name.at(name.size() - 2).isDigit())
        stem.chop(1);
    else
        stem += QLatin1Char(' ');
    return stem + QString::number(page) + (suffix.isEmpty() ? QString() : u'.' + suffix);
}

} // namespace sg
