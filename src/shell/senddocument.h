#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace sg {

// What a document hands the send job: the files of the sign's store that make the sign play
// it. The job knows nothing else of the document.
class TSendDocument {
public:
    enum class EScope {
        All,    // a Send: everything
        Changed // a Quick Send: only what the sign does not hold yet
    };
    struct TFile {
        QString Name;
        QByteArray Data;
        QDateTime Time;
    };
    struct TFiles {
        QList<TFile> Files; // in sending order
        // The files belong to what the sign plays, which it must restart to take up.
        bool IncludesSchedule = false;
    };
    // Runs a call where the windows live and returns once it has run.
    using TUiCall = std::function<void(const std::function<void()> &)>;

    virtual ~TSendDocument() = default;

    // Called on the job's thread. Everything that touches the document, its windows or the
    // fonts runs through onUiThread; pure conversions (compression) run here.
    virtual TFiles FilesToSend(EScope scope, const TUiCall &onUiThread) = 0;
    // Called on the user-interface thread once every target sign holds the files.
    virtual void MarkSent() = 0;
};

} // namespace sg
