// The plain entry points: printer-port emulation over a temporary VNADevice per call, and raw
// packets through one process-wide VNADevice.

#include "ferrolink/PortEmulation.h"
#include "ferrolink/VNADevice.h"

namespace {

constexpr short kNoPort = static_cast<short>(0xFFFF);
constexpr uint8_t kStatusBusy = 0x80;

// The process-wide device, created at the first call of vnaread or vnawrite and never destroyed;
// its construction is serialised by the static initialisation.
VNADevice& processDevice()
{
    static VNADevice* device = new VNADevice;
    return *device;
}

} // namespace

extern "C" {

short Inp32(short port)
{
    const uint16_t address = static_cast<uint16_t>(port);
    if (!ferrolink::isDataPort(address) && !ferrolink::isStatusPort(address))
        return kNoPort;
    VNADevice device;
    if (device.get_State() != 1)
        return kNoPort;
    _VNA_RXBUFFER reply{};
    if (!device.Read(&reply) || device.get_BytesReturned() < VNA_REPLY_HEADER_LEN)
        return kNoPort;
    const uint8_t portA = reply.bytes[VNA_REPLY_PORTA];
    // Status register bit 7 (BUSY) reads inverted on a PC port: PA7 low gives 0x80.
    if (ferrolink::isStatusPort(address))
        return (portA & 0x80) ? 0 : kStatusBusy;
    return ferrolink::dataFromPortA(portA);
}

int Out32(short port, short data)
{
    if (!ferrolink::isDataPort(static_cast<uint16_t>(port)))
        return 0;
    VNADevice device;
    if (device.get_State() != 1)
        return 0;
    // The 8-byte line-output form: the firmware ignores line packets shorter than 5 bytes.
    _VNA_TXBUFFER packet{};
    packet.bytes[0] = VNA_CMD_LINES;
    packet.bytes[VNA_LINES_MASK] = VNA_LM_PORTA;
    packet.bytes[VNA_LINES_PORTA] = ferrolink::portAFromData(static_cast<uint8_t>(data));
    return device.Write(&packet, VNA_LINES_LEN) ? 1 : 0;
}

bool vnawrite(const _VNA_TXBUFFER* buffer, short length)
{
    VNADevice& device = processDevice();
    if (device.get_State() != 1)
        return false;
    return device.Write(buffer, length);
}

bool vnaread(_VNA_RXBUFFER* buffer, short* count)
{
    if (count)
        *count = 0;
    VNADevice& device = processDevice();
    if (device.get_State() != 1)
        return false;
    const bool ok = device.Read(buffer);
    if (ok && count)
        *count = static_cast<short>(device.get_BytesReturned());
    return ok;
}

} // extern "C"
