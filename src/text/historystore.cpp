/*
 * Stores bytes that can be written at an offset, read back and cut short, either in memory or in a
 * file inside a temporary folder. The two factory functions return a store behind the
 * THistoryStore interface, owned by the caller. Later failures come back as false, while a file
 * store that cannot be set up throws from its constructor.
 */
#include "text/historystore.h"

#include "base/errors.h"

#include <QFile>
#include <QTemporaryDir>

namespace sg {

namespace {

class TMemoryHistoryStore final : public THistoryStore {
public:
    bool Write(qint64 offset, const QByteArray &bytes) override
    {
        // A write may start at the end but not leave a gap: with 10 bytes held, 5 bytes at offset
        // 8 grow the store to 13, and offset 11 is refused.
        if (offset > m_bytes.size())
            return false;
        if (offset + bytes.size() > m_bytes.size())
            m_bytes.resize(offset + bytes.size());
        std::copy(bytes.begin(), bytes.end(), m_bytes.begin() + offset);
        return true;
    }
    bool Read(qint64 offset, qint64 size, QByteArray &bytes) override
    {
        if (offset < 0 || size < 0 || offset + size > m_bytes.size())
            return false;
        bytes = m_bytes.mid(offset, size);
        return true;
    }
    bool Truncate(qint64 size) override
    {
        m_bytes.truncate(size);
        return true;
    }

private:
    QByteArray m_bytes;
};

class TFileHistoryStore final : public THistoryStore {
public:
    TFileHistoryStore()
    {
        // QTemporaryDir makes its folder with mode 0700.
        if (!m_dir.isValid())
            throw Exception(QStringLiteral("The undo history cannot be created."));
        m_file.setFileName(m_dir.filePath(QStringLiteral("history")));
        if (!m_file.open(QIODevice::ReadWrite | QIODevice::Truncate) ||
            !m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw Exception(QStringLiteral("The undo history cannot be created."));
    }
    bool Write(qint64 offset, const QByteArray &bytes) override
    {
        // A short write counts as failure, and the flush brings out errors that buffering would
        // delay.
        return m_file.seek(offset) && m_file.write(bytes) == bytes.size() && m_file.flush();
    }
    bool Read(qint64 offset, qint64 size, QByteArray &bytes) override
    {
        if (!m_file.seek(offset))
            return false;
        // Near the end of the file this may return fewer bytes; bytes then holds that part
        // although the result is false.
        bytes = m_file.read(size);
        return bytes.size() == size;
    }
    bool Truncate(qint64 size) override { return m_file.resize(size); }

private:
    // Declared before m_file so that it is destroyed after it: the file is closed before its
    // folder is removed.
    QTemporaryDir m_dir;
    QFile m_file;
};

} // namespace

std::unique_ptr<THistoryStore> MakeMemoryHistoryStore()
{
    return std::make_unique<TMemoryHistoryStore>();
}

std::unique_ptr<THistoryStore> MakeFileHistoryStore()
{
    return std::make_unique<TFileHistoryStore>();
}

} // namespace sg
