/*
 * Folds the chosen kinds into one mask, calls `prepare` once with it, and unpacks the returned
 * word into report lines appended in reading order.
 */
#include "fendrel/core/GenericDownload.h"

#include "platform/base/Cfmt.h"
#include "platform/portwake/Portwake.h"

namespace corvane::fendrel {

std::string GenericDownload(const DeviceKinds& kinds, const std::function<uint32_t(uint32_t)>& prepare)
{
    std::string text = "Attempting generic device download for:\r\n";
    uint32_t mask = 0;
    auto add = [&](bool on, const char* name, uint32_t bit) {
        if (on) {
            text += name;
            mask |= bit;
        }
    };
    add(kinds.brek, "Brek ", kPortwakeVna);
    add(kinds.msa, "MSA ", kPortwakeMsa);
    add(kinds.zephon, "Zephon ", kPortwakeZephon);
    add(kinds.hpib, "HPIB ", kPortwakeHpib);
    text += mask ? "\r\n\r\n" : "No devices\r\n\r\n";

    const uint32_t result = prepare(mask);
    // The low byte is the number found; above it lie four 4-bit counts in the order of `formats`.
    // For 0x1203 the report says 3 found, then 2 Brek ((0x1203 >> 8) & 0xF) and 1 MSA; kinds with
    // a zero count are left out.
    const uint32_t found = result & 0xFF;
    if (found == 0)
        return text + "No devices were found\r\n";
    text += cfmt("%d device(s) found\r\n", int(found));
    if (result <= 0xFF)
        return text + "No devices were initialised\r\n";
    text += "Initialised: ";
    const char* const formats[] = {"%d Brek   ", "%d MSA   ", "%d Zephon   ", "%d HPIB   "};
    for (int k = 0; k < 4; ++k)
        if (const uint32_t n = (result >> (8 + 4 * k)) & 0xF)
            text += cfmt(formats[k], int(n));
    return text;
}

} // namespace corvane::fendrel
