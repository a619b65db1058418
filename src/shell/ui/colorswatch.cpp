/*
 * Converts between QColor and 0x00BBGGRR values and draws a clickable square in such a colour.
 */
#include "shell/ui/colorswatch.h"

#include <QMouseEvent>
#include <QPainter>

namespace sg {

QColor colorOf(uint32_t bgr)
{
    // Red is the lowest byte: 0x0080FF gives red 255, green 128, blue 0.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

uint32_t bgrOf(const QColor &color)
{
    return uint32_t(color.red()) | uint32_t(color.green()) << 8 | uint32_t(color.blue()) << 16;
}

TColorSwatch::TColorSwatch(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFixedSize(14, 14);
}

void TColorSwatch::setColor(uint32_t bgr)
{
    m_color = bgr & 0xFFFFFF;
    update();
}

void TColorSwatch::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT pressed(event->button());
    event->accept();
}

void TColorSwatch::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(contentsRect(), colorOf(m_color));
    // End this painter first, since QFrame::paintEvent() opens its own on the same widget.
    p.end();
    QFrame::paintEvent(event);
}

} // namespace sg
