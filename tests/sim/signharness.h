#pragma once

#include "filestore.h"
#include "virtualsign.h"

#include <QStringList>

#include <chrono>
#include <memory>

// A virtual sign driven by a clock of the test's own: feeding bytes and moving time on take no
// real time.
class TSignHarness {
public:
    explicit TSignHarness(const sg::sim::TVirtualSignSettings &settings,
                          sg::sim::TSimFileStore *store = nullptr);
    static sg::sim::TVirtualSignSettings atLevel(int level);

    // Feeds the bytes as arriving now and returns what the sign has sent by now.
    QByteArray feed(QByteArrayView bytes);
    // Moves the clock on and returns what the sign has sent meanwhile.
    QByteArray wait(std::chrono::nanoseconds span);
    sg::sim::TSimTime now() const { return m_now; }

    sg::sim::TSimFileStore &store() { return *m_store; }
    sg::sim::TVirtualSign &sign() { return *m_sign; }
    const QStringList &transcript() const { return m_transcript; }

private:
    sg::sim::TSimFileStore m_ownStore;
    sg::sim::TSimFileStore *m_store;
    QStringList m_transcript;
    std::unique_ptr<sg::sim::TVirtualSign> m_sign;
    sg::sim::TSimTime m_now = std::chrono::seconds(100);
};
