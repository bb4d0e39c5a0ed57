#pragma once
// The spectrum analyser's USB device: opens its interface board at construction and moves raw
// command and reply packets. Created and owned by the analyser link; one thread at a time.

#include "platform/spanlink/msa_protocol.h"

#include <cstdint>
#include <memory>

struct _MSA_TXBUFFER {
    uint8_t bytes[MSA_TX_MAX];
};

struct _MSA_RXBUFFER {
    uint8_t bytes[MSA_RX_MAX];
};

namespace corvane::spanlink {
class MsaTransport;
}

class MSADevice {
public:
    MSADevice();
    ~MSADevice();
    MSADevice(const MSADevice&) = delete;
    MSADevice& operator=(const MSADevice&) = delete;

    // Reopens the board when it was lost; true when one answers.
    bool Init();
    // Byte 1 the major version, byte 0 the minor (firmware code) version; 0 without a board.
    int GetVersions();
    // The board's product id; 0 without a board.
    int GetDeviceId();
    // 1 when the board was found and opened, -1 when none was.
    int get_State();
    // One packet of `length` bytes (1 to sizeof(_MSA_TXBUFFER)).
    bool Write(const _MSA_TXBUFFER* buffer, int length);
    // One reply; bytes the board did not send read 0.
    bool Read(_MSA_RXBUFFER* buffer);

private:
    std::unique_ptr<corvane::spanlink::MsaTransport> m_transport;
};
