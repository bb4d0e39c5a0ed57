#pragma once
// Ferrolink: finds the VNA's USB interface board, opens it and moves raw command and reply packets
// over its bulk endpoints. Created and owned by its caller; one thread at a time, no locks inside.
// Knows no command set: the caller builds every packet and reads every reply.

#include "skelder/firmware/include/vna_protocol.h"

#include <cstdint>
#include <memory>

#define FERROLINK_API __attribute__((visibility("default")))

// A command packet: the first byte selects the command; the length travels with each Write. It is
// one full-speed bulk packet at most, so the firmware takes it from one endpoint buffer.
struct _VNA_TXBUFFER {
    uint8_t bytes[VNA_BULK_SIZE_FS];
};

// A reply packet as the board sends it: command, status, port A, port B, word count, words.
struct _VNA_RXBUFFER {
    uint8_t bytes[VNA_REPLY_MAX_LEN];
};

struct VNADeviceData;

class VNADevice {
public:
    FERROLINK_API VNADevice();
    FERROLINK_API ~VNADevice();
    VNADevice(const VNADevice&) = delete;
    VNADevice& operator=(const VNADevice&) = delete;

    // Discovers the board and reads its device descriptor, driver version and configuration.
    FERROLINK_API bool Init();
    // One reply of up to 255 bytes; get_BytesReturned tells how many came.
    FERROLINK_API bool Read(_VNA_RXBUFFER* buffer);
    // One command packet of `length` bytes (0 to sizeof(_VNA_TXBUFFER)).
    FERROLINK_API bool Write(const _VNA_TXBUFFER* buffer, int length);
    // Release (Start) or hold (Stop) the board's 8051.
    FERROLINK_API bool Start();
    FERROLINK_API bool Stop();
    // bcdDevice of the board; bit 0x1000 marks 48-bit DDS words.
    FERROLINK_API int GetDeviceId();
    // 0x1900 + the firmware code version (low byte of bcdDevice).
    FERROLINK_API int GetVersions();
    // The board's serial-number string on the kit route (valid until the next call or the
    // object's end), null on the EZ-USB route.
    FERROLINK_API const wchar_t* GetSerialNumber();
    FERROLINK_API int get_BytesReturned();
    FERROLINK_API int get_Instance();
    FERROLINK_API bool set_Instance(int n);
    // 1 when the last discovery found and opened a board, -1 when it found none or the board left.
    FERROLINK_API int get_State();

private:
    void OpenDevice();
    void CloseDevice();
    bool SendCpuReset(bool hold);
    bool OpenKitRoute();
    void OpenEzUsbRoute();
    void LoseDevice();

    bool m_lastResult = false;
    int m_state = -1;
    std::unique_ptr<VNADeviceData> m_data;
};

// Plain entry points for programs that do not use the class (fixed ordinals 1 to 4 on Windows).
extern "C" {
// Printer-port emulation over the board: data (0x378, 0x278) and status (0x379, 0x279) registers.
FERROLINK_API short Inp32(short port);
// Returns 1 when the line-output packet was written, else 0.
FERROLINK_API int Out32(short port, short data);
// Raw packets through one process-wide VNADevice, created at the first call.
FERROLINK_API bool vnawrite(const _VNA_TXBUFFER* buffer, short length);
FERROLINK_API bool vnaread(_VNA_RXBUFFER* buffer, short* count);
}
