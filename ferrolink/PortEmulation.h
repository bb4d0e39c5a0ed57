#pragma once
// The printer-port register emulation of Inp32/Out32: which port addresses are served and how the
// data bits D0-D6 map onto port A of the board (D7 is not carried). Pure functions.

#include <cstdint>

namespace ferrolink {

inline constexpr uint16_t kDataPort1 = 0x378;
inline constexpr uint16_t kDataPort2 = 0x278;
inline constexpr uint16_t kStatusPort1 = 0x379;
inline constexpr uint16_t kStatusPort2 = 0x279;

inline bool isDataPort(uint16_t port) { return port == kDataPort1 || port == kDataPort2; }
inline bool isStatusPort(uint16_t port) { return port == kStatusPort1 || port == kStatusPort2; }

// D0 -> PA5, D1 -> PA6, D2 -> PA3, D3 -> PA2, D4 -> PA4, D5 -> PA0, D6 -> PA1.
uint8_t portAFromData(uint8_t data);
// The inverse: port A levels back to D0-D6; PA7 (an input) is dropped.
uint8_t dataFromPortA(uint8_t portA);

} // namespace ferrolink
