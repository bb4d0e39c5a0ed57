#include "corvane/acquisition/scan/SweepProcedures.h"

#include "corvane/acquisition/parallel/ParallelSweepThreadProc.h"
#include "corvane/acquisition/sweep/SweepThreadProc.h"

namespace corvane {

// The analyser thread is not part of this build: its route starts nothing.
SweepProcedures DefaultSweepProcedures() { return SweepProcedures{SweepThreadProc, ParallelSweepThreadProc, nullptr}; }

} // namespace corvane
