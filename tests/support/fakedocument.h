/*
 * Stands in for a real document window, so that a test can check which calls it received and in
 * what order. The overridden actions append a text to the public calls list, while filePath() just
 * answers with the path given at construction.
 */
#pragma once

#include "shell/ui/documentwindow.h"

#include <QStringList>

namespace sg::test {

// A document window that records the main window's calls.
class TFakeDocument : public TDocumentWindow {
public:
    TFakeDocument(EKind kind, QString path) : TDocumentWindow(kind), m_path(std::move(path)) {}

    QStringList calls;

    bool save() override
    {
        calls << QStringLiteral("save");
        setModified(false);
        return true;
    }
    bool saveAs() override
    {
        calls << QStringLiteral("saveAs");
        return true;
    }
    void opened() override { calls << QStringLiteral("opened"); }
    QString filePath() const override { return m_path; }
    void print() override { calls << QStringLiteral("print"); }
    void signSpecChanged() override { calls << QStringLiteral("signSpecChanged"); }
    void gridLines(bool on) override
    {
        calls << (on ? QStringLiteral("grid on") : QStringLiteral("grid off"));
    }
    void appDeactivated() override { calls << QStringLiteral("deactivated"); }

    // Sets the modified state that save() clears; saveAs() leaves it set.
    void edit() { setModified(true); }

private:
    QString m_path;
};

} // namespace sg::test
