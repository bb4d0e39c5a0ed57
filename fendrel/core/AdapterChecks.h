#pragma once
// The Communicate page's device work: checking that the current device is the expected board,
// reading one reply packet and writing one command packet. Texts for the page's boxes; UI thread.

#include "fendrel/core/FendrelState.h"

#include <string>

namespace corvane::fendrel {

// Appends the string descriptors, the endpoint list and the verdict to `messages`; true when the
// device was read and reported the configuration string.
bool CheckInterface(FendrelState& state, std::string& messages);
// One reply packet as a hex dump into `read`; false with the failure in `messages`.
bool ReadInterface(FendrelState& state, std::string& read, std::string& messages);
// Parses the write box, rewrites it in normal form and writes the bytes; the outcome goes to
// `messages`. False with `*invalidHex` when the text is not hex.
bool WriteInterface(FendrelState& state, std::string& writeBox, std::string& messages, bool* invalidHex);

} // namespace corvane::fendrel
