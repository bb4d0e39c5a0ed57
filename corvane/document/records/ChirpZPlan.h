#pragma once
// The chirp-z transform plan of one data set's time-domain transform; owned by the set.

#include "corvane/document/records/ScanDataSet.h"

namespace corvane {

struct ChirpZPlan {
};

} // namespace corvane
