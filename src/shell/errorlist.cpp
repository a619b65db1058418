/*
 * Guards a list of text lines with one mutex; lines() returns a copy, so a caller can walk it
 * while other threads add.
 */
#include "shell/errorlist.h"

namespace sg {

void TErrorList::clear()
{
    QMutexLocker lock(&m_mutex);
    m_lines.clear();
}

void TErrorList::add(const QString &line)
{
    QMutexLocker lock(&m_mutex);
    m_lines << line;
}

QStringList TErrorList::lines() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

bool TErrorList::isEmpty() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines.isEmpty();
}

TErrorList &ErrorList()
{
    static TErrorList list;
    return list;
}

} // namespace sg
