// Feeds arbitrary bytes to the board-reply decoders as a reply of that many received bytes.
#include "corvane/acquisition/device/UsbPackets.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const corvane::ByteView reply(data, size);
    corvane::DecodedReply decoded;
    if (corvane::DecodeReply(reply, &decoded) && decoded.count > size_t(corvane::kMaxReplyReadings))
        std::abort();
    std::array<uint8_t, VNA_EEPROM_RECORD_LEN> record{};
    corvane::DecodeEepromData(reply, record);
    return 0;
}
