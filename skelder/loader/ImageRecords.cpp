/*
 * Walks an image in fixed steps of one record, letting a single check judge each record's padding,
 * length, type and address range, and stops at the first end record or the first bad one. The
 * running count is meaningful only on success, and bytes after the end record are not looked at.
 */
#include "skelder/loader/ImageRecords.h"

#include "platform/base/Log.h"
#include "skelder/firmware/include/fx2_boot.h"

namespace corvane::skelder {

namespace {

// Offsets within a record (fx2_boot.h gives its size and data length).
constexpr size_t kLength = 0, kPadLow = 1, kAddress = 2, kType = 4, kData = 5, kPadHigh = 21;

bool recordSound(ByteView r)
{
    const size_t length = r[kLength];
    if (length > FX2_RECORD_DATA || r[kPadLow] != 0 || r[kPadHigh] != 0)
        return false;
    for (size_t i = length; i < FX2_RECORD_DATA; ++i)
        if (r[kData + i] != 0)
            return false;
    if (r[kType] == FX2_RECORD_TYPE_END)
        return length == 0 && read_u16le(r, kAddress) == 0;
    // The sum is made in size_t, so it cannot wrap at 16 bits: address 0xFFF0 with 16 bytes gives
    // 0x10000 and passes, 0xFFF1 with 16 is refused.
    return r[kType] == FX2_RECORD_TYPE_DATA && read_u16le(r, kAddress) + length <= 0x10000;
}

} // namespace

wdm::NtStatus validateImage(ByteView image, size_t* dataRecords)
{
    *dataRecords = 0;
    for (size_t at = 0; at + FX2_RECORD_SIZE <= image.size(); at += FX2_RECORD_SIZE) {
        const ByteView record = image.subspan(at, FX2_RECORD_SIZE);
        if (!recordSound(record)) {
            logMessage("skelder", "image record %zu is damaged: image refused", at / FX2_RECORD_SIZE);
            return wdm::kStatusInvalidImageFormat;
        }
        if (record[kType] == FX2_RECORD_TYPE_END)
            return wdm::kStatusSuccess;
        ++*dataRecords;
    }
    logMessage("skelder", "image of %zu bytes has no end record: image refused", image.size());
    return wdm::kStatusInvalidImageFormat;
}

} // namespace corvane::skelder
