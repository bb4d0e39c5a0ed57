#pragma once
// The sweep thread of the parallel-port route: measures a scan or a fixed-frequency reading series
// through the request's CParallelPort, bit-banging both DDS and both LTC2440 ADCs. Runs on its own
// thread, started by the document with the request as its only argument; the request, its
// destination arrays and the link belong to the starter.

#include "corvane/document/records/ScanRequest.h"

#include <cstdint>

namespace corvane {

// Returns 0. Leaves the ScanStatus, the final stop word and, last, the running byte clear.
int ParallelSweepThreadProc(ScanRequest* request);

// An LTC2440 output word as a signed count: bit 29 the sign (1 positive), bits 28-0 the result in
// 29-bit two's complement. Bits 28 and 29 equal mean over or under range: *outOfRange is set and
// the word is returned unchanged.
int32_t ConvertParallelAdcWord(uint32_t word, bool* outOfRange);

} // namespace corvane
