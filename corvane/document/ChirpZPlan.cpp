/*
 * Frees a plan with plain delete, so a null pointer is harmless.
 */
#include "corvane/document/ChirpZPlan.h"

namespace corvane {

void ChirpZPlanDeleter::operator()(ChirpZPlan* plan) const { delete plan; }

} // namespace corvane
