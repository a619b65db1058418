/*
 * Hands bytes and a hand-moved clock to a virtual sign and collects its output, its log lines and
 * its file stores for the tests to inspect.
 */
#include "signharness.h"

using namespace sg::sim;

TSignHarness::TSignHarness(const TVirtualSignSettings &settings, TSimFileStore *store)
{
    if (store) {
        m_stores.push_back(store);
    } else {
        for (size_t i = 0; i < settings.signs.size(); ++i) {
            m_ownStores.push_back(std::make_unique<TSimFileStore>());
            m_stores.push_back(m_ownStores.back().get());
        }
    }
    m_sign = std::make_unique<TVirtualSign>(
        settings, m_stores, [this](TSimTime, const QString &line) { m_transcript.append(line); });
}

TVirtualSignSettings TSignHarness::atLevel(int level)
{
    TVirtualSignSettings settings;
    settings.sign.level = level;
    return settings;
}

QByteArray TSignHarness::feed(QByteArrayView bytes)
{
    // The sign advances at the unchanged time, so what is due at once is in the output, while
    // anything later needs wait().
    m_sign->fromLine(bytes, m_now);
    m_sign->advance(m_now);
    return m_sign->takeOutput(m_now);
}

QByteArray TSignHarness::wait(std::chrono::nanoseconds span)
{
    m_now += span;
    m_sign->advance(m_now);
    return m_sign->takeOutput(m_now);
}
