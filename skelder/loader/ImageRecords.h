#pragma once
// Checks an embedded 8051 image (22-byte records closed by an end record) before the loader sends
// any of it, so that a damaged array is refused whole instead of half-written into a board.
// Plain functions, any thread.

#include "platform/base/ByteOrder.h"
#include "platform/wdm/NtStatus.h"

#include <cstddef>

namespace corvane::skelder {

// kStatusSuccess and `*dataRecords` (the records before the end record) for a sound image;
// kStatusInvalidImageFormat when a record before the end record has a type other than data or
// end, a length above 16, nonzero pad or unused data bytes, or data past address 0xFFFF; when
// the end record has a length or address; or when the array ends without an end record.
wdm::NtStatus validateImage(ByteView image, size_t* dataRecords);

} // namespace corvane::skelder
