#pragma once
// Loading an Intel HEX program into the 8051's RAM with the chip's RAM-write request while the CPU
// is held in reset, then releasing it (a failed download leaves it held). Synchronous; UI thread.

#include "fendrel/core/FendrelState.h"

#include <string>

namespace corvane::fendrel {

// What a file operation shows: `messageBox` is the id of a text for a message box, 0 for none.
struct OperationResult {
    bool ok = false;
    int messageBox = 0;
};

// Reads `path` into `image`: a file that does not open gives 104, a refused file the reader's id,
// a file without data bytes 105. On success `box` becomes "Read file ...\r\nByte Count = ...".
OperationResult ReadHexFileForDownload(const std::string& path, HexImage& image, std::string& box);
// True when a segment reaches 0x4000 or above, the end of what request 0xA0 reaches on the FX2's
// RAM; appends the refusal line to `box`.
bool RefuseHighSegments(const HexImage& image, std::string& box);

// The whole download into the current board; progress and outcome as lines in `box`.
OperationResult DownloadHexToRam(FendrelState& state, const std::string& path, std::string& box);

} // namespace corvane::fendrel
