/*
 * Deletes a plan where its type is complete, releasing its storage too.
 */
#include "corvane/document/records/ChirpZPlan.h"

namespace corvane {

void ChirpZPlanDeleter::operator()(ChirpZPlan* plan) const { delete plan; }

} // namespace corvane
