/*
 * Fills the procedure table with the three sweep threads.
 */
#include "corvane/acquisition/scan/SweepProcedures.h"

#include "corvane/acquisition/msa/MsaSweepThreadProc.h"
#include "corvane/acquisition/parallel/ParallelSweepThreadProc.h"
#include "corvane/acquisition/sweep/SweepThreadProc.h"

namespace corvane {

SweepProcedures DefaultSweepProcedures()
{
    // Positional: usb, parallel, msa; all share one type, so a swap would still compile.
    return SweepProcedures{SweepThreadProc, ParallelSweepThreadProc, MsaSweepThreadProc};
}

} // namespace corvane
