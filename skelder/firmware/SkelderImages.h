#pragma once
// The loader program and the VNA interface firmware as embedded 8051 images, generated at build
// time from the SDCC output: arrays of 22-byte records closed by an end record, in link order.
// Read-only data; any thread.

#include "skelder/firmware/include/fx2_boot.h"
#include "skelder/firmware/tools/IntelHexImage.h"

#include <cstddef>
#include <cstdint>

namespace corvane::skelder {

extern const uint8_t LoaderImage[];
extern const size_t LoaderImageRecordCount; // including the end record
extern const char LoaderImageHex[];         // the linked Intel HEX text

extern const uint8_t FirmwareImage[];
extern const size_t FirmwareImageRecordCount;
extern const char FirmwareImageHex[];

inline ByteView loaderImage() { return {LoaderImage, LoaderImageRecordCount * FX2_RECORD_SIZE}; }
inline ByteView firmwareImage() { return {FirmwareImage, FirmwareImageRecordCount * FX2_RECORD_SIZE}; }

} // namespace corvane::skelder
