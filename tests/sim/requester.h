#pragma once

#include "signharness.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <cstdint>
#include <optional>

struct TReply {
    uint32_t transactionId = 0;
    uint32_t status = 0;
    QByteArray body;
    uint32_t packetId = 0;
    uint8_t flags = 0;
    uint8_t address = 0; // of the sign that answered
};

// The PC's half of the level-3 request exchange, enough to drive the sign in the harness.
class TRequester {
public:
    explicit TRequester(TSignHarness &harness, uint8_t address = 1, uint8_t group = 0)
        : m_harness(harness), m_address(address), m_group(group)
    {
    }

    // Every reply to one request packet.
    QList<TReply> send(char code, uint32_t transactionId, QByteArrayView body);
    // One request, one reply (a status of 0xDEAD, with a warning, otherwise).
    TReply call(char code, QByteArrayView body);
    // The handle of a new file, or 0.
    uint32_t create(QByteArrayView name, uint32_t size);
    uint32_t write(uint32_t handle, uint32_t offset, QByteArrayView data);

    // A whole upload (create, writes of 512 bytes, close): the first non-zero status, or 0.
    uint32_t upload(QByteArrayView name, QByteArrayView data);
    // A whole download (open, reads of 512 bytes, close); none when a request fails.
    std::optional<QByteArray> download(QByteArrayView name);
    // The first 4 bytes of "$ERROR$" after a "$CMD$" text; none when a step fails.
    std::optional<int32_t> command(QByteArrayView text);

private:
    TSignHarness &m_harness;
    uint8_t m_address;
    uint8_t m_group;
    uint32_t m_transactionId = 1;
};
