/*
 * Forwards the analyser link's calls to one transport, opened in the constructor and, while none
 * is held, tried again by Init(). Without a transport the version and product id read 0, the state
 * is -1 and both transfers fail.
 */
#include "platform/spanlink/MSADevice.h"

#include "platform/spanlink/MsaTransport.h"

#include <algorithm>

MSADevice::MSADevice() : m_transport(corvane::spanlink::OpenMsaTransport()) {}

MSADevice::~MSADevice() = default;

bool MSADevice::Init()
{
    if (!m_transport)
        m_transport = corvane::spanlink::OpenMsaTransport();
    return m_transport != nullptr;
}

int MSADevice::GetVersions() { return m_transport ? m_transport->bcdDevice() : 0; }

int MSADevice::GetDeviceId() { return m_transport ? m_transport->productId() : 0; }

int MSADevice::get_State() { return m_transport ? 1 : -1; }

bool MSADevice::Write(const _MSA_TXBUFFER* buffer, int length)
{
    if (!m_transport || buffer == nullptr || length < 1 || length > int(sizeof buffer->bytes))
        return false;
    return m_transport->write(buffer->bytes, length);
}

bool MSADevice::Read(_MSA_RXBUFFER* buffer)
{
    if (!m_transport || buffer == nullptr)
        return false;
    std::fill(std::begin(buffer->bytes), std::end(buffer->bytes), uint8_t(0));
    // A reply of zero bytes counts as success and leaves the buffer all zero; only a negative
    // count fails.
    return m_transport->read(buffer->bytes, int(sizeof buffer->bytes)) >= 0;
}
