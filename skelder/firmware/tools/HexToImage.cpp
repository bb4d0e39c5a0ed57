// Build tool: converts a linked Intel HEX file into the generated image source, refusing
// overlapping records and bytes at or above the code limit so that a broken link fails the build.
// Usage: skelder_hex2image <array name> <input.hex> <output.cpp> <limit>

#include "platform/base/AtomicFile.h"
#include "platform/base/Cfmt.h"
#include "platform/base/Log.h"
#include "skelder/firmware/tools/IntelHexImage.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    using namespace corvane;
    if (argc != 5) {
        logMessage("hex2image", "usage: skelder_hex2image <name> <input.hex> <output.cpp> <limit>");
        return 2;
    }
    const auto limit = parseInteger(argv[4]);
    if (!limit || *limit <= 0 || *limit > 0x10000) {
        logMessage("hex2image", "bad code limit %s", argv[4]);
        return 2;
    }
    std::string text, error;
    if (!readWholeFile(argv[2], text, &error)) {
        logMessage("hex2image", "%s: %s", argv[2], error.c_str());
        return 1;
    }
    std::vector<skelder::IntelHexRecord> records;
    if (!skelder::convertIntelHex(text, static_cast<uint32_t>(*limit), &records, &error)) {
        logMessage("hex2image", "%s: %s", argv[2], error.c_str());
        return 1;
    }
    const std::string source = skelder::imageSource(argv[1], skelder::serializeImage(records), text);
    if (!writeFileAtomically(argv[3], source, &error)) {
        logMessage("hex2image", "%s: %s", argv[3], error.c_str());
        return 1;
    }
    return 0;
}
