/*
 * Runs the three device jobs, each with a DeviceSession of its own that is opened for that one
 * call, and turns the outcome into box text. A failed open ends a job at once only on the driver
 * route; on the kit route the code goes on and reports it as it would a failed transfer.
 */
#include "fendrel/core/AdapterChecks.h"

#include "fendrel/core/DeviceSession.h"
#include "fendrel/core/FendrelText.h"

#include <algorithm>
#include <cctype>

namespace corvane::fendrel {

namespace {

constexpr size_t kWriteBoxLimit = 255;

// An unlisted type gives 0, for which CheckInterface adds no verdict text but still returns true
// when the string was found.
int verdictId(int interfaceType)
{
    switch (interfaceType) {
    case kInterfaceBrekVna:
        return kIdFoundVna;
    case kInterfaceHpib:
        return kIdFoundHpib;
    case kInterfaceMsa:
        return kIdFoundMsa;
    case kInterfaceGeneric:
        return kIdFoundGeneric;
    default:
        return 0;
    }
}

} // namespace

bool CheckInterface(FendrelState& state, std::string& messages)
{
    DeviceSession session(state);
    bool read = false;
    std::string text;
    if (session.open()) {
        // ReadStringDescriptor appends, so text ends up holding both strings. The result for
        // string 1 is ignored; string 2 decides whether the device counts as read.
        ReadStringDescriptor(session, 1, kLanguageId, text);
        messages = text;
        read = ReadStringDescriptor(session, 2, kLanguageId, text);
        messages = text;
        if (read) {
            // On the driver route the check counts as read only when the pipe list is.
            const bool listed = session.appendEndpoints(messages);
            if (!session.kitRoute())
                read = listed;
        }
    } else if (!session.kitRoute()) {
        messages = FendrelText(kIdDriverNotOpened);
        return false;
    }
    // Searches the descriptor text and not messages, so the endpoint list cannot supply a match.
    // The configuration string may stand anywhere in that text.
    const bool found = read && text.find(state.settings.configString) != std::string::npos;
    if (!read)
        messages += FendrelText(kIdNothingFound);
    else if (!found)
        messages += FendrelText(kIdNotCorrect);
    else if (const int id = verdictId(state.settings.interfaceType))
        messages += FendrelText(id);
    return found;
}

bool ReadInterface(FendrelState& state, std::string& read, std::string& messages)
{
    DeviceSession session(state);
    if (!session.open() && !session.kitRoute()) {
        messages = FendrelText(kIdDriverNotOpened);
        return false;
    }
    uint8_t reply[kBulkReadLength];
    const int n = session.bulkRead(reply, kBulkReadLength);
    // A reply of zero bytes is not a failure: the dump is then empty and the result true.
    if (n < 0) {
        messages = FendrelText(kIdReadFailed);
        return false;
    }
    read.clear();
    HexDumpBytes(ByteView(reply, size_t(n)), read);
    return true;
}

bool WriteInterface(FendrelState& state, std::string& writeBox, std::string& messages, bool* invalidHex)
{
    *invalidHex = false;
    std::string text = writeBox.substr(0, kWriteBoxLimit);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    Bytes bytes;
    if (!ParseHexPairs(text, text.size(), bytes)) {
        *invalidHex = true;
        return false;
    }
    // The box gets its normal form before the device is opened, so it shows the parsed bytes even
    // when the write fails.
    writeBox = HexBytesText(bytes);
    if (bytes.empty()) {
        messages = FendrelText(kIdNothingToWrite);
        return false;
    }
    messages = FendrelText(kIdMessageToWrite) + writeBox;
    DeviceSession session(state);
    if (!session.open() && !session.kitRoute()) {
        messages += "\r\n";
        messages += FendrelText(kIdDriverNotOpened);
        return false;
    }
    // A short transfer counts as failed, just as an error code does: 3 bytes moved out of 4 gives
    // kIdWriteFailed.
    const bool ok = session.bulkWrite(bytes.data(), int(bytes.size())) == int(bytes.size());
    messages += "\r\n";
    messages += FendrelText(ok ? kIdWriteOk : kIdWriteFailed);
    return ok;
}

} // namespace corvane::fendrel
