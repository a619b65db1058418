#pragma once

#include <QByteArray>
#include <QString>

namespace sg::test {

// A pseudo-terminal for transport tests: the test holds the master side and talks to the
// code under test through the slave device.
class TPtyPair {
public:
    TPtyPair();
    ~TPtyPair();
    TPtyPair(const TPtyPair &) = delete;
    TPtyPair &operator=(const TPtyPair &) = delete;

    bool isValid() const { return m_master >= 0; }
    const QString &slavePath() const { return m_slavePath; }
    void write(const QByteArray &bytes);
    // What has arrived on the master side within waitMs.
    QByteArray readAvailable(int waitMs = 0);

private:
    int m_master = -1;
    QString m_slavePath;
};

} // namespace sg::test
