#pragma once

namespace sg {

// The link's waits in milliseconds and its retry count. The program runs with these values;
// tests shorten them so that failure paths take milliseconds.
struct TLinkTimings {
    // Read and write time-out; every change of the time-out returns to it.
    int DefaultTimeout = 1000;
    // Old-protocol acknowledgement, command reply and ready waits.
    int AckTimeout = 1000;
    // Gap between the copies of a packet sent RepeatCount times.
    int RepeatGap = 100;
    // A drain ends when the line has been quiet this long...
    int DrainQuiet = 50;
    // ...or when it has gone on this long with the line still talking.
    int DrainLimit = 1000;
    // Silence before and after the modem's escape sequence.
    int ModemGuard = 1000;
    // Attempts of a packet, a request, a command reply and a modem phase.
    int Tries = 60;
};

} // namespace sg
