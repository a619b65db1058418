/*
 * Shows the page settings in a dialog and hands back the edited ones. The constructor loads the
 * settings into controls, and Settings reads the controls back over a copy of m_settings, which
 * keeps what has no control. The page sides are free text, so accept checks them before it closes
 * the dialog. The background colour and picture live in members instead of controls; their setters
 * store the adapted value and redraw the preview.
 */
#include "text/ui/pagesetupdlg.h"

#include "shell/ui/colorswatch.h"
#include "text/colorvalue.h"
#include "text/reducepicture.h"
#include "text/snapcolor.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace sg {
namespace {

// The message in CheckPageSide spells this number out, so change both together.
constexpr int kMinPageSide = 8;

// The value travels as item data, so captions can change without touching the settings. The first
// item of a list is the one alignBox falls back on.
struct TAlignItem {
    const char *caption;
    uint8_t value;
};
constexpr TAlignItem kHorzAlignItems[] = {{"Auto", haAuto},
                                          {"Left", haLeft},
                                          {"Center", haCenter},
                                          {"Right", haRight},
                                          {"Scatter", haScatter}};
constexpr TAlignItem kVertAlignItems[] = {
    {"Auto", vaAuto}, {"Top", vaTop}, {"Middle", vaMiddle}, {"Bottom", vaBottom}};

template <std::size_t N>
QComboBox *alignBox(const TAlignItem (&items)[N], uint8_t value, const char *name)
{
    auto *box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    for (const TAlignItem &item : items)
        box->addItem(QString::fromLatin1(item.caption), item.value);
    // findData returns -1 for a value not in the list; the first item, "Auto", is then selected
    // and is what Settings will return.
    box->setCurrentIndex(std::max(0, box->findData(value)));
    return box;
}

QComboBox *sizeBox(std::initializer_list<int> sizes, int value, const char *name)
{
    auto *box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    // Editable, so a size outside the list, such as 100, is shown and can be typed.
    box->setEditable(true);
    for (const int size : sizes)
        box->addItem(QString::number(size));
    box->setCurrentText(QString::number(value));
    return box;
}

QSpinBox *spin(int low, int high, int value, const char *name)
{
    auto *box = new QSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    // A value out of range shows as the nearest bound and is returned as such: a margin of 20
    // becomes 16.
    box->setValue(std::clamp(value, low, high));
    return box;
}

QString pictureFilter()
{
    return QStringLiteral("Images (*.bmp *.gif *.png *.jpg *.jpeg)");
}

} // namespace

// Turns typed text into a page side. A failed check gives the value 0 with a message, a good one
// an empty message: " 64 " gives 64, while "7", "abc" and an empty box get the minimum message.
TPageSideCheck CheckPageSide(const QString &text, const QString &sideName)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < kMinPageSide)
        return {0, QStringLiteral("Invalid page %1. Minimum size 8 is required.").arg(sideName)};
    if (value > kMaxPageSide)
        return {0, QStringLiteral("Invalid page %1. Maximum size %2 is allowed.")
                       .arg(sideName)
                       .arg(kMaxPageSide)};
    return {value, QString()};
}

// Controls are filled from the settings parameter, not from m_settings, so their setup does not
// hang on the order of the members. They are created without a parent; adding them to the layouts
// below gives them one, and the dialog then deletes them.
TPageSetupDlg::TPageSetupDlg(const TSGPageSettings &settings, const QImage &background,
                             int colorType, TColorChooser chooseColor, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_background(background), m_colorType(colorType),
      m_chooseColor(std::move(chooseColor)),
      m_width(sizeBox({8, 64, 80, 96, 128, 160, 192, 240, 512, 1024, 2048, 4096},
                      settings.PageWidth, "cbPageWidth")),
      m_height(
          sizeBox({8, 16, 24, 32, 64, 96, 128, 256, 512}, settings.PageHeight, "cbPageHeight")),
      m_margin{spin(0, 16, settings.MarginLeft, "seMarginLeft"),
               spin(0, 16, settings.MarginRight, "seMarginRight"),
               spin(0, 16, settings.MarginTop, "seMarginTop"),
               spin(0, 16, settings.MarginBottom, "seMarginBottom")},
      m_horzAlign(alignBox(kHorzAlignItems, settings.HorzAlign, "cbHorzAlign")),
      m_vertAlign(alignBox(kVertAlignItems, settings.VertAlign, "cbVertAlign")),
      m_charSpace(spin(-8, 8, settings.CharSpace, "seCharSpace")),
      m_lineSpace(spin(-8, 8, settings.LineSpace, "seLineSpace")),
      m_offsetX(spin(-8, 8, settings.OffsetX, "seOffsetX")),
      m_offsetY(spin(-8, 8, settings.OffsetY, "seOffsetY")), m_preview(new QLabel)
{
    setObjectName(QStringLiteral("PageSetupDlg"));
    setWindowTitle(QStringLiteral("Page Setup"));

    auto *size = new QGroupBox(QStringLiteral("Page Size"));
    auto *sizeForm = new QFormLayout(size);
    sizeForm->addRow(QStringLiteral("Width"), m_width);
    sizeForm->addRow(QStringLiteral("Height"), m_height);

    auto *margins = new QGroupBox(QStringLiteral("Margins"));
    auto *marginForm = new QFormLayout(margins);
    // Same order as m_margin and as the indexes used in Settings; a change here alone would put a
    // caption on the wrong margin.
    const char *marginNames[] = {"Left", "Right", "Top", "Bottom"};
    for (int i = 0; i < 4; ++i)
        marginForm->addRow(QString::fromLatin1(marginNames[i]), m_margin[i]);

    auto *align = new QGroupBox(QStringLiteral("Alignment"));
    auto *alignForm = new QFormLayout(align);
    alignForm->addRow(QStringLiteral("Horizontal Alignment"), m_horzAlign);
    alignForm->addRow(QStringLiteral("Vertical Alignment"), m_vertAlign);

    auto *spacing = new QGroupBox(QStringLiteral("Extra Spacing"));
    auto *spacingForm = new QFormLayout(spacing);
    spacingForm->addRow(QStringLiteral("Char"), m_charSpace);
    spacingForm->addRow(QStringLiteral("Line"), m_lineSpace);

    auto *offset = new QGroupBox(QStringLiteral("Base Offset"));
    auto *offsetForm = new QFormLayout(offset);
    offsetForm->addRow(QStringLiteral("Offset X"), m_offsetX);
    offsetForm->addRow(QStringLiteral("Offset Y"), m_offsetY);

    auto *back = new QGroupBox(QStringLiteral("Background"));
    auto *backLayout = new QVBoxLayout(back);
    m_preview->setObjectName(QStringLiteral("imgPreview"));
    m_preview->setMinimumSize(128, 48);
    m_preview->setAlignment(Qt::AlignCenter);
    backLayout->addWidget(m_preview);
    auto *backButtons = new QHBoxLayout;
    const auto button = [backButtons](const char *caption, const char *name) {
        auto *b = new QPushButton(QString::fromLatin1(caption));
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are auto-default, so Enter could press one of these instead of
        // OK.
        b->setAutoDefault(false);
        backButtons->addWidget(b);
        return b;
    };
    connect(button("Set Color", "btnSetColor"), &QPushButton::clicked, this,
            &TPageSetupDlg::chooseColor);
    connect(button("Set Image", "btnSetImage"), &QPushButton::clicked, this,
            &TPageSetupDlg::chooseImage);
    connect(button("Clear Image", "btnClearImage"), &QPushButton::clicked, this,
            [this] { setBackgroundImage(QImage()); });
    backLayout->addLayout(backButtons);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &TPageSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *grid = new QGridLayout(this);
    grid->addWidget(size, 0, 0);
    grid->addWidget(margins, 0, 1);
    grid->addWidget(align, 1, 0);
    grid->addWidget(spacing, 1, 1);
    grid->addWidget(offset, 2, 0);
    grid->addWidget(back, 2, 1);
    grid->addWidget(buttons, 3, 0, 1, 2);
    // Needs the minimum size set on m_preview above, which is the size the preview is drawn in.
    updatePreview();
}

TSGPageSettings TPageSetupDlg::Settings() const
{
    TSGPageSettings s = m_settings;
    // The side name is left empty because the message is dropped. A text that fails the check
    // comes back as 0, so read the settings after accept has succeeded.
    s.PageWidth = CheckPageSide(m_width->currentText(), QString()).value;
    s.PageHeight = CheckPageSide(m_height->currentText(), QString()).value;
    s.MarginLeft = m_margin[0]->value();
    s.MarginRight = m_margin[1]->value();
    s.MarginTop = m_margin[2]->value();
    s.MarginBottom = m_margin[3]->value();
    s.HorzAlign = uint8_t(m_horzAlign->currentData().toInt());
    s.VertAlign = uint8_t(m_vertAlign->currentData().toInt());
    s.CharSpace = m_charSpace->value();
    s.LineSpace = m_lineSpace->value();
    s.OffsetX = m_offsetX->value();
    s.OffsetY = m_offsetY->value();
    return s;
}

void TPageSetupDlg::accept()
{
    // Stops at the first bad side: one message is shown, the focus moves to that box and the
    // dialog stays open.
    for (const auto &[box, side] : {std::pair{m_width, QStringLiteral("width")},
                                    std::pair{m_height, QStringLiteral("height")}}) {
        const TPageSideCheck check = CheckPageSide(box->currentText(), side);
        if (!check.error.isEmpty()) {
            QMessageBox::warning(this, QStringLiteral("Invalid input"), check.error);
            box->setFocus();
            return;
        }
    }
    QDialog::accept();
}

void TPageSetupDlg::setBackgroundColor(uint32_t color)
{
    // The snapped colour is kept, not the chosen one, so the preview and Settings agree.
    m_settings.BkgndColor = SnapColor(color, m_colorType);
    updatePreview();
}

void TPageSetupDlg::setBackgroundImage(QImage picture)
{
    // Null skips the reduction and is stored, which removes the picture.
    if (!picture.isNull())
        ReducePicture(picture, m_colorType);
    m_background = std::move(picture);
    updatePreview();
}

void TPageSetupDlg::chooseColor()
{
    std::optional<uint32_t> chosen;
    // The caller's chooser is used when there is one and the colour type is not 8; otherwise the
    // standard dialog opens. Either may end without a colour, and the background then stays as it
    // was.
    if (m_chooseColor && m_colorType != 8) {
        chosen = m_chooseColor(m_colorType, m_settings.BkgndColor);
    } else {
        const QColor c = QColorDialog::getColor(colorOf(m_settings.BkgndColor), this);
        if (c.isValid())
            chosen = bgrOf(c);
    }
    if (chosen)
        setBackgroundColor(*chosen);
}

void TPageSetupDlg::chooseImage()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Set Image"), QString(), pictureFilter());
    if (path.isEmpty())
        return;
    QImage picture(path);
    // Has to stop here: passing the null image on would clear the present background instead of
    // keeping it.
    if (picture.isNull()) {
        QMessageBox::warning(this, QStringLiteral("Error"),
                             QStringLiteral("The picture could not be read."));
        return;
    }
    setBackgroundImage(std::move(picture));
}

void TPageSetupDlg::updatePreview()
{
    QImage view(m_preview->minimumSize(), QImage::Format_RGB32);
    view.fill(colorOf(m_settings.BkgndColor));
    if (!m_background.isNull()) {
        QPainter p(&view);
        // Scaled up or down to fit, then centred, with the background colour around it. In the 128
        // by 48 preview a 64 by 32 picture grows by 1.5 to 96 by 48 and is drawn at x = (128 - 96)
        // / 2 = 16, y = 0.
        const QImage scaled = m_background.scaled(view.size(), Qt::KeepAspectRatio);
        p.drawImage((view.width() - scaled.width()) / 2, (view.height() - scaled.height()) / 2,
                    scaled);
    }
    m_preview->setPixmap(QPixmap::fromImage(view));
}

} // namespace sg
