// The InpOut32 port I/O library's two entry points over the port layer, built as libinpout32.so:
// the parallel-port link loads "inpout32.dll" by name and finds this library under that name.
// Any thread.

#include "platform/parport/PortIo.h"

#include <cstdint>

extern "C" {

// The byte at the port address, zero-extended; 0xFF when nothing answers there.
__attribute__((visibility("default"))) short Inp32(short address)
{
    uint8_t value = 0xFF;
    corvane::parport::PortRead(uint16_t(address), &value);
    return short(value);
}

// Writes the low byte of `data` to the port address.
__attribute__((visibility("default"))) void Out32(short address, short data)
{
    corvane::parport::PortWrite(uint16_t(address), uint8_t(data));
}

} // extern "C"
