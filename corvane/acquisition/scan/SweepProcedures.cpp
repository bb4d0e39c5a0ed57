#include "corvane/acquisition/scan/SweepProcedures.h"

namespace corvane {

SweepProcedures DefaultSweepProcedures() { return SweepProcedures{}; }

} // namespace corvane
