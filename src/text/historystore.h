#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>

namespace sg {

// Where the undo history keeps its records: a byte store written at offsets. A store that
// cannot write or read says so by returning false; it never throws.
class THistoryStore {
public:
    virtual ~THistoryStore() = default;
    virtual bool Write(qint64 offset, const QByteArray &bytes) = 0;
    virtual bool Read(qint64 offset, qint64 size, QByteArray &bytes) = 0;
    virtual bool Truncate(qint64 size) = 0;
};

std::unique_ptr<THistoryStore> MakeMemoryHistoryStore();
// A file readable by this user only, in a folder of this process's own that goes with the
// store. Throws sg::Exception when it cannot be made.
std::unique_ptr<THistoryStore> MakeFileHistoryStore();

} // namespace sg
