/*
 * Moves identity bytes or a whole boot image between the page and the EEPROM. Typed text is parsed
 * first in either mode: it is the data itself, or it supplies the header of the image built from
 * the file. Writing and verifying share one path down to the chunk loop, which opens its own
 * device session on each call. Progress and failure texts gather in the caller's message, while
 * some failures come back as ids.
 */
#include "fendrel/core/EepromProgrammer.h"

#include "fendrel/core/DeviceSession.h"
#include "fendrel/core/FendrelText.h"

#include <algorithm>
#include <cstring>

namespace corvane::fendrel {

// An empty `bytes` still needs the device to open, then succeeds without a request. `errorId` may
// be null.
bool EepromTransfer(FendrelState& state, uint16_t address, ByteView bytes, bool compare, bool useA9, int* errorId)
{
    if (errorId)
        *errorId = 0;
    DeviceSession session(state);
    if (!session.open()) {
        // Only the driver route reports an id; a kit device that does not open leaves it at 0.
        if (errorId && !session.kitRoute())
            *errorId = kIdDriverNotOpened;
        return false;
    }
    const uint8_t request = useA9 ? kVendorRequestEepromA9 : kVendorRequestEeprom;
    uint8_t chunk[kEepromChunk];
    size_t done = 0;
    while (done < bytes.size()) {
        const size_t n = std::min(kEepromChunk, bytes.size() - done);
        const uint16_t at = uint16_t(address + done);
        int moved;
        if (compare) {
            moved = session.vendorIn(request, at, kEepromIndex, chunk, uint16_t(n));
        } else {
            // vendorOut takes a pointer to non-const data, so the bytes go through the local
            // chunk.
            std::memcpy(chunk, bytes.data() + done, n);
            moved = session.vendorOut(request, at, kEepromIndex, chunk, uint16_t(n));
        }
        // The kit route advances by what moved; the driver route must move the whole chunk.
        if (moved <= 0 || (!session.kitRoute() && size_t(moved) != n) || size_t(moved) > n)
            return false;
        // Only the bytes that moved are compared, since a short read on the kit route leaves the
        // rest of the chunk without new data.
        if (compare && std::memcmp(chunk, bytes.data() + done, size_t(moved)) != 0)
            return false;
        // 100 bytes normally go as 64 and 36. If the kit route moves only 40 of the first 64, the
        // next request starts 40 bytes on.
        done += size_t(moved);
    }
    return true;
}

// On failure the old readout stays, because it is cleared only once bytes have arrived.
bool EepromProgrammer::read(std::string& readout, std::string& message)
{
    DeviceSession session(m_state);
    uint8_t bytes[12] = {};
    // A session that does not open counts as -1, so it gives the same message as a failed request.
    const int n = session.open() ? session.vendorIn(useA9 ? kVendorRequestEepromA9 : kVendorRequestEeprom, 0,
                                                    kEepromIndex, bytes, sizeof bytes)
                                 : -1;
    if (n <= 0) {
        message = FendrelText(kIdEepromReadFailed);
        return false;
    }
    // The generic form needs all eight header bytes to have been read. Then everything read is
    // shown, up to 12 bytes; otherwise at most 8.
    const bool genericForm = n >= 8 && std::equal(kGenericHeader.begin(), kGenericHeader.end(), bytes);
    readout.clear();
    HexDumpBytes(ByteView(bytes, genericForm ? size_t(n) : std::min<size_t>(8, size_t(n))), readout);
    return true;
}

OperationResult EepromProgrammer::loadFile(bool search, std::string& message)
{
    const OperationResult read = ReadHexFileForDownload(fileName, m_image, message);
    if (!read.ok)
        return read;
    if (RefuseHighSegments(m_image, message))
        return {};
    // writeOrVerify passes false, so its reload keeps the serial text the user may have edited and
    // the location found earlier.
    if (search) {
        const std::string& setting = m_state.settings.serialNumberText;
        if (const auto found = FindSerialNumber(m_image, setting)) {
            serialText = setting;
            m_serial = *found;
            m_serialFound = true;
        }
    }
    return {true, 0};
}

// Replaces the message on success and failure alike, so callers append their own texts afterwards.
bool EepromProgrammer::typedBytes(std::string_view typed, Bytes& bytes, std::string& message)
{
    const auto parsed = ParseTypedData(typed);
    if (!parsed) {
        message = FendrelText(kIdTypedHexInvalid);
        return false;
    }
    bytes = *parsed;
    message = FendrelText(kIdDataToWrite);
    HexDumpBytes(bytes, message);
    message += "\r\n";
    return true;
}

OperationResult EepromProgrammer::writeOrVerify(std::string_view typed, bool compare, std::string& message,
                                                std::string& readout)
{
    Bytes bytes;
    // File mode needs the typed bytes as well: BuildC2Records takes header bytes 1 to 7 from them.
    if (!typedBytes(typed, bytes, message))
        return {};
    int errorId = 0;
    if (!fileWrite) {
        const bool ok = EepromTransfer(m_state, 0, bytes, compare, useA9, &errorId);
        if (ok) {
            readout.clear();
            message += FendrelText(compare ? kIdDataMatches : kIdEepromWriteOk);
        } else {
            if (errorId)
                message += FendrelText(errorId);
            message += FendrelText(compare ? kIdDataMismatch : kIdEepromWriteFailed);
        }
        // A verify leaves the outcome of the last write as it was.
        if (!compare)
            lastWriteOk = ok;
        return {ok, 0};
    }
    if (fileName.empty())
        return {false, kIdSelectFilename};
    // Kept apart from `message`, which already holds the dump of the typed data; it is appended
    // only when loading fails.
    std::string summary;
    // Patching changes m_image, so each run starts again from the file's own bytes.
    const OperationResult loaded = loadFile(false, summary);
    if (!loaded.ok) {
        message += summary;
        return loaded;
    }
    // The serial text must be as long as the text that was located, as it is overwritten in place.
    if (!PatchSerialNumber(m_image, m_serial, serialText))
        return {false, kIdSerialLength};
    // The header at 0, then each record at the running address; the closing record only after
    // every segment record went down.
    bool ok = true;
    uint32_t address = 0;
    for (const Bytes& record : BuildC2Records(m_image, bytes)) {
        if (!EepromTransfer(m_state, uint16_t(address), record, compare, useA9, &errorId)) {
            ok = false;
            break;
        }
        // With one 10-byte segment, the header goes to 0, the segment record of 14 bytes to 8 and
        // the closing record to 22.
        address += uint32_t(record.size());
    }
    if (ok) {
        message += FendrelText(compare ? kIdDataMatches : kIdEepromFileWriteDone);
        if (compare)
            readout.clear();
    } else {
        if (!compare)
            message += FendrelText(kIdEepromFileWriteError);
        if (errorId)
            message += FendrelText(errorId);
        if (compare)
            message += FendrelText(kIdDataMismatch);
    }
    if (!compare)
        lastWriteOk = ok;
    return {ok, 0};
}

} // namespace corvane::fendrel
