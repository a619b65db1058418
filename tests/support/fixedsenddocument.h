#pragma once

#include "shell/senddocument.h"

#include <atomic>

namespace sg::test {

// A document of fixed files that keeps a sent flag as a document window does: a Quick Send
// of it sends nothing once it is marked sent, until it is edited.
class TFixedSendDocument : public TSendDocument {
public:
    explicit TFixedSendDocument(QList<TFile> files, bool includesSchedule = true)
        : m_files(std::move(files)), m_includesSchedule(includesSchedule)
    {
    }

    std::atomic<int> filesAsked{0};
    std::atomic<int> uiCalls{0};
    std::atomic<int> marked{0};
    bool sent = false;

    void edit() { sent = false; }

    TFiles FilesToSend(EScope scope, const TUiCall &onUiThread) override
    {
        ++filesAsked;
        bool skip = false;
        onUiThread([&] {
            ++uiCalls;
            skip = scope == EScope::Changed && sent;
        });
        if (skip)
            return {};
        return {m_files, m_includesSchedule};
    }
    void MarkSent() override
    {
        ++marked;
        sent = true;
    }

private:
    QList<TFile> m_files;
    bool m_includesSchedule;
};

// Three pages and their schedule, as a text message of three pages is sent.
inline QList<TSendDocument::TFile> ThreePageFiles()
{
    const QDateTime stamp(QDate(2024, 1, 7), QTime(9, 5, 3));
    return {{QStringLiteral("0000.emb"), QByteArray(700, 'a'), stamp},
            {QStringLiteral("0001.emb"), QByteArray(1300, 'b'), stamp},
            {QStringLiteral("0002.emb"), QByteArray(40, 'c'), stamp},
            {QStringLiteral("autorun.rdf"), QByteArray("schedule"), stamp}};
}

} // namespace sg::test
