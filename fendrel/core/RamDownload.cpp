#include "fendrel/core/RamDownload.h"

#include "fendrel/core/DeviceSession.h"
#include "fendrel/core/FendrelText.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Cfmt.h"

namespace corvane::fendrel {

namespace {

constexpr uint32_t kVendorDownloadLimit = 0x4000;
constexpr size_t kMaxHexFileBytes = size_t(16) << 20; // far above any 64 KB image's text

} // namespace

OperationResult ReadHexFileForDownload(const std::string& path, HexImage& image, std::string& box)
{
    std::string text;
    if (!readWholeFile(path, text, nullptr, kMaxHexFileBytes))
        return {false, kIdFileNotOpened};
    const int result = ReadIntelHexFile(&text, image);
    if (result != 0)
        return {false, result};
    if (image.dataByteCount() == 0)
        return {false, kIdFileReadError};
    box = cfmt("Read file %s\r\nByte Count = 0x%04x bytes", path.c_str(), image.dataByteCount());
    return {true, 0};
}

bool RefuseHighSegments(const HexImage& image, std::string& box)
{
    for (const HexSegment& segment : image.segments()) {
        // The whole segment must lie below the limit: one that starts below it and runs past would
        // be cut short by the request.
        if (segment.start >= kVendorDownloadLimit || segment.length > kVendorDownloadLimit - segment.start) {
            box += "\r\nThis version does not support vendor download of data to addresses >= 0x4000";
            return true;
        }
    }
    return false;
}

OperationResult DownloadHexToRam(FendrelState& state, const std::string& path, std::string& box)
{
    HexImage& image = state.ramImage;
    const OperationResult read = ReadHexFileForDownload(path, image, box);
    if (!read.ok)
        return read;
    box += "\r\nDriver name: ";
    box += state.settings.usbDriverFilename;
    if (RefuseHighSegments(image, box))
        return {};
    DeviceSession session(state);
    if (!session.open()) {
        box += "\r\n";
        box += FendrelText(kIdDriverNotOpened);
        return {};
    }
    // The first failure ends the download with the 8051 still held: a partly written program
    // never runs.
    bool ok = session.setCpuReset(true);
    for (const HexSegment& segment : image.segments()) {
        if (!ok)
            break;
        ok = session.ramWrite(segment.start, image.data(segment), uint16_t(segment.length));
    }
    ok = ok && session.setCpuReset(false);
    box += "\r\n";
    box += FendrelText(ok ? kIdDownloadSucceeded : kIdDownloadFailed);
    return {ok, 0};
}

} // namespace corvane::fendrel
