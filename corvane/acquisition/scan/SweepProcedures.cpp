#include "corvane/acquisition/scan/SweepProcedures.h"

#include "corvane/acquisition/sweep/SweepThreadProc.h"

namespace corvane {

// The parallel-port and analyser threads are not part of this build: their routes start nothing.
SweepProcedures DefaultSweepProcedures() { return SweepProcedures{SweepThreadProc, nullptr, nullptr}; }

} // namespace corvane
