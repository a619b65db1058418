#pragma once

#include <QString>
#include <QWidget>

namespace sg {

class TSendDocument;

// A document shown in the main window: a text message, an image or a schedule. The main
// window talks to documents only through these calls. Every document keeps two flags: the
// modified flag (not saved) and the sent flag (the sign holds the current state); every
// change sets the first and clears the second, and is announced by changed().
class TDocumentWindow : public QWidget {
    Q_OBJECT
public:
    enum class EKind { Text, Image, Schedule };

    explicit TDocumentWindow(EKind kind, QWidget *parent = nullptr);

    EKind kind() const { return m_kind; }

    bool isModified() const { return m_modified; }
    bool isSent() const { return m_sent; }
    // Called by the send job once the sign holds this document.
    void markSent() { m_sent = true; }

    // Saves to the document's file; an untitled document asks for a name. True when saved.
    virtual bool save() = 0;
    // Asks for a new name and saves there; the document adds its file to the recent list.
    virtual bool saveAs() = 0;
    // Just created from a file or as new: finish opening; adds the file to the recent list.
    virtual void opened() = 0;
    virtual QString filePath() const = 0;
    // What the send job sends of this document; null for a document that cannot be sent.
    virtual TSendDocument *sendDocument() { return nullptr; }
    // Before a send of this document: true refuses the send.
    virtual bool beforeSend() { return false; }
    // The sign's content is being replaced: mark everything not sent.
    virtual void contentReplaced() { m_sent = false; }
    virtual void appActivated() {}
    virtual void appDeactivated() {}
    virtual void print() {}
    virtual void signSpecChanged() {}
    virtual void gridLines(bool on) { Q_UNUSED(on); }

Q_SIGNALS:
    // After every change: the main window refreshes its File menu and recent list.
    void changed();
    // The document switched its grid lines (image windows).
    void gridLinesToggled(bool on);

protected:
    // Every change goes through here.
    void setModified(bool modified);

private:
    const EKind m_kind;
    bool m_modified = false;
    bool m_sent = false;
};

} // namespace sg
