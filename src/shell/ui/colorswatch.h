#pragma once

#include <QFrame>

#include <cstdint>

namespace sg {

// QColor of a 0x00BBGGRR value, and back.
QColor colorOf(uint32_t bgr);
uint32_t bgrOf(const QColor &color);

// One coloured square: a swatch of a colour pane or one of the colour panels.
class TColorSwatch : public QFrame {
    Q_OBJECT
public:
    explicit TColorSwatch(QWidget *parent = nullptr);

    uint32_t color() const { return m_color; }
    void setColor(uint32_t bgr);

Q_SIGNALS:
    void pressed(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    uint32_t m_color = 0;
};

} // namespace sg
