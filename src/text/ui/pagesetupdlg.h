#pragma once

#include "text/pagesettings.h"

#include <QDialog>
#include <QImage>

#include <cstdint>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QSpinBox;

namespace sg {

// "Page Setup": the page size, margins, alignment, spacing and offsets of a text, and its
// background colour and picture. OK keeps the dialog open while the size is refused.
class TPageSetupDlg : public QDialog {
    Q_OBJECT
public:
    // Chooses a colour for the sign colour type; nullopt when cancelled.
    using TColorChooser = std::function<std::optional<uint32_t>(int colorType, uint32_t color)>;

    TPageSetupDlg(const TSGPageSettings &settings, const QImage &background, int colorType,
                  TColorChooser chooseColor, QWidget *parent = nullptr);

    // What the dialog shows now (the size as far as it parses).
    TSGPageSettings Settings() const;
    QImage Background() const { return m_background; }

    // "Set Color" and "Set Image" by hand; the buttons call them.
    void setBackgroundColor(uint32_t color);
    void setBackgroundImage(QImage picture);

    void accept() override;

private:
    void chooseColor();
    void chooseImage();
    void updatePreview();

    TSGPageSettings m_settings;
    QImage m_background;
    int m_colorType;
    TColorChooser m_chooseColor;
    QComboBox *m_width;
    QComboBox *m_height;
    QSpinBox *m_margin[4];
    QComboBox *m_horzAlign;
    QComboBox *m_vertAlign;
    QSpinBox *m_charSpace;
    QSpinBox *m_lineSpace;
    QSpinBox *m_offsetX;
    QSpinBox *m_offsetY;
    QLabel *m_preview;
};

// The page side a page-size box holds, or the message that refuses it (value 0).
struct TPageSideCheck {
    int value = 0;
    QString error;
};
TPageSideCheck CheckPageSide(const QString &text, const QString &sideName);

} // namespace sg
