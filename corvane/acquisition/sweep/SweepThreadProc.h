#pragma once
// The sweep thread of the USB, TCP client and plug-in routes: measures a scan, a fixed-frequency
// reading series or a calibration step through the request's CDevice. Runs on its own thread,
// started by the document or a measurement dialog with the request as its only argument; the
// request and its destination arrays belong to the starter.

#include "corvane/document/records/ScanRequest.h"

#include <chrono>

namespace corvane {

// Returns 0. Leaves the ScanStatus, the final stop word and, last, the running byte clear.
int SweepThreadProc(ScanRequest* request);

// How long the thread waits for a reply that carries readings before it counts the read as failed:
// well beyond the board's own ADC time-out (about 1 s a reading) and the slowest point (14
// conversions at 6.9 Hz after a 255 ms settle).
inline constexpr std::chrono::seconds kReadingsWaitLimit{30};

} // namespace corvane
