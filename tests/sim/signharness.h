#pragma once

#include "filestore.h"
#include "virtualsign.h"

#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

// A virtual sign (or a line of several) driven by a clock of the test's own: feeding bytes and
// moving time on take no real time.
class TSignHarness {
public:
    // With a store given the line holds one sign; otherwise every sign gets a store in memory.
    explicit TSignHarness(const sg::sim::TVirtualSignSettings &settings,
                          sg::sim::TSimFileStore *store = nullptr);
    static sg::sim::TVirtualSignSettings atLevel(int level);

    // Feeds the bytes as arriving now and returns what the sign has sent by now.
    QByteArray feed(QByteArrayView bytes);
    // Moves the clock on and returns what the sign has sent meanwhile.
    QByteArray wait(std::chrono::nanoseconds span);
    sg::sim::TSimTime now() const { return m_now; }

    sg::sim::TSimFileStore &store(size_t sign = 0) { return *m_stores.at(sign); }
    sg::sim::TVirtualSign &sign() { return *m_sign; }
    const QStringList &transcript() const { return m_transcript; }

private:
    std::vector<std::unique_ptr<sg::sim::TSimFileStore>> m_ownStores;
    std::vector<sg::sim::TSimFileStore *> m_stores;
    QStringList m_transcript;
    std::unique_ptr<sg::sim::TVirtualSign> m_sign;
    sg::sim::TSimTime m_now = std::chrono::seconds(100);
};
