/*
 * Paints a 16 by 16 pixel picture of text lines or of a block in a frame and returns it as an
 * icon.
 */
#include "shell/ui/alignicons.h"

#include <QPainter>
#include <QPixmap>

namespace sg {

QIcon alignIcon(EAlignIcon kind)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1));
    const int lengths[] = {14, 9, 12, 7};
    switch (kind) {
    case EAlignIcon::Left:
    case EAlignIcon::Center:
    case EAlignIcon::Right:
    case EAlignIcon::Scatter:
        for (int i = 0; i < 4; ++i) {
            const int len = kind == EAlignIcon::Scatter ? 14 : lengths[i];
            // For the second row, 9 pixels long, x is 1 at the left, 15 - 9 = 6 at the right and
            // (16 - 9) / 2 = 3 in the centre.
            const int x = kind == EAlignIcon::Left     ? 1
                          : kind == EAlignIcon::Right  ? 15 - len
                          : kind == EAlignIcon::Center ? (16 - len) / 2
                                                       : 1;
            p.drawLine(x, 2 + i * 4, x + len - 1, 2 + i * 4);
        }
        break;
    case EAlignIcon::Top:
    case EAlignIcon::Middle:
    case EAlignIcon::Bottom: {
        p.drawRect(0, 0, 15, 15);
        const int y = kind == EAlignIcon::Top ? 2 : kind == EAlignIcon::Middle ? 6 : 10;
        p.fillRect(3, y, 10, 4, Qt::black);
        break;
    }
    }
    // Painting must end before the pixmap is copied into the icon.
    p.end();
    return QIcon(pixmap);
}

} // namespace sg
