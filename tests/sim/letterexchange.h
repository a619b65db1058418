#pragma once

#include "signharness.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

// A one-letter command packet of levels 0 and 1 (at level 1 preceded by the PC's reset).
QByteArray commandPacket(int level, QByteArrayView payload, uint8_t seq = 0);
// One command of levels 0 and 1 with its whole handshake; the reply payload, or "<broken...>"
// when the handshake is not as it should be.
QByteArray exchange(TSignHarness &h, int level, QByteArrayView payload);
