#pragma once

#include "text/pagesettings.h"
#include "text/plaintext.h"
#include "text/sgedit.h"
#include "text/sgfont.h"

#include <QAbstractScrollArea>
#include <QTimer>

#include <optional>

namespace sg {

class TGlyphProvider;
class TSGTextNavigator;
struct TSGCaretSpot;

// The text editor control: shows the pages of its TSGEdit in a grid, zoomed, and turns keys,
// mouse, wheel, input method and clipboard into editing calls on it.
class TSGEditView : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int kMinZoom = 10;
    static constexpr int kMaxZoom = 500;

    explicit TSGEditView(TGlyphProvider &glyphs, QWidget *parent = nullptr);
    ~TSGEditView() override;

    // The model. Its Layout.OnContentChange belongs to the view (it emits ContentChanged).
    TSGEdit &Edit() { return m_edit; }
    // Clamped to kMinZoom..kMaxZoom.
    void SetZoom(int percent);
    int Zoom() const { return m_zoom; }
    // After a change made through Edit() by the owner: lays out, repaints, reports.
    void Refresh();

    // The caret as drawn, in viewport pixels.
    QRect CaretRect() const;
    // A point of the viewport in view coordinates at zoom 100, and back.
    QPoint ToView(QPoint viewportPoint) const;
    QPoint FromView(QPoint viewPoint) const;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

public Q_SLOTS:
    void Undo();
    void Redo();
    void Cut();
    void Copy();
    void Paste();
    // As the Delete key: the selection goes.
    void ClearSelection();
    void SelectAll();

Q_SIGNALS:
    void ContentChanged();
    void FontChanged();
    void ColorChanged();
    // page, line and column count from 1.
    void StatusChanged(int page, int pageCount, int line, int column, bool overwrite);
    void PageSettingsChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct TStatus {
        int Page = 0, PageCount = 0, Line = 0, Column = 0;
        bool Overwrite = false;
        bool operator==(const TStatus &) const = default;
    };
    struct TLook {
        TSGFont Font;
        int Color = 0;
        TColorValue Fore = 0, Back = 0;
    };

    // Runs an editing step, then brings the view and the signals up to date.
    template <typename Step> void Act(Step &&step, bool keepPreferred = false);
    void AfterChange();
    void UpdateGrid();
    void UpdateScrollBars();
    void EnsureCaretVisible(const TSGCaretSpot &spot);
    void ReportState(const TSGCaretSpot &spot);
    void UpdateFieldTimer();
    bool HandleMoveKey(QKeyEvent *event);
    bool HandleCommandKey(QKeyEvent *event);
    void MoveCaretTo(qsizetype position, bool extend);
    void VerticalMove(bool down, bool extend);
    void CtrlPageMove(bool down, bool extend);
    void ForgetPreferred();
    void ClickAt(QPoint viewportPoint, Qt::KeyboardModifiers modifiers);
    void DragTo(QPoint viewportPoint);
    QPoint Scroll() const;
    TSGTextNavigator Navigator() const;

    TSGEdit m_edit;
    int m_zoom = 100;
    bool m_contentChanged = false;
    bool m_dragging = false;
    std::optional<int> m_preferredX; // offsets from the page's content origin
    std::optional<int> m_preferredY;
    TAltKeypadCode m_altCode;
    QTimer m_fieldTimer{this};
    std::optional<TStatus> m_status;
    TLook m_look;
    TSGPageSettings m_pageSettings;
};

} // namespace sg
