#pragma once
// Names of the 67 display quantities as the extended and TDR file headers write them. Immutable.

namespace corvane {

// Name of display quantity q (0..66); "" for other values.
const char* DisplayQuantityName(int q);

} // namespace corvane
