#pragma once

#include <QMutex>
#include <QStringList>

namespace sg {

// The failures of the current job, one line per failed sign. Jobs add to it on their
// thread while the error report may read it on the user-interface thread.
class TErrorList {
public:
    void clear();
    void add(const QString &line);
    QStringList lines() const;
    bool isEmpty() const;

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
};

// The program-wide error list.
TErrorList &ErrorList();

} // namespace sg
