/*
 * Holds a document's modified flag; setting it drops the sent flag, clearing it does not.
 */
#include "shell/ui/documentwindow.h"

namespace sg {

TDocumentWindow::TDocumentWindow(EKind kind, QWidget *parent) : QWidget(parent), m_kind(kind) {}

void TDocumentWindow::setModified(bool modified)
{
    m_modified = modified;
    if (modified)
        m_sent = false;
    Q_EMIT changed();
}

} // namespace sg
