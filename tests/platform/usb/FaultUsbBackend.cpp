/*
 * Simulates a USB bus in memory for tests, with boards that answer, record and fail on demand. The
 * back end lists and opens boards, and each opened connection shares its FakeBoard with the test.
 * Control and bulk calls therefore read replies and faults that the test queued and leave behind
 * requests and packets that it can inspect. Once a board is gone, it disappears from the list,
 * can't be opened, and open connections report no device.
 */
#include "tests/platform/usb/FaultUsbBackend.h"

#include "platform/usb/UsbStatus.h"

#include <algorithm>
#include <cstring>

namespace corvane::usb::test {

namespace {

// The first byte is the whole length, two bytes of head and two per character: four letters give
// 10. As it is one byte, the text may have at most 126 characters.
Bytes stringDescriptor(const std::wstring& text)
{
    Bytes out{static_cast<uint8_t>(2 + 2 * text.size()), kDescriptorString};
    for (wchar_t c : text)
        write_u16le(out, static_cast<uint16_t>(c));
    return out;
}

class FaultConnection final : public UsbConnection {
public:
    explicit FaultConnection(std::shared_ptr<FakeBoard> board) : m_board(std::move(board)) {}

    int control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t* data,
                uint16_t length, unsigned) override
    {
        if (m_board->gone)
            return kUsbErrorNoDevice;
        // Descriptor reads are answered here without being recorded, so the request list holds
        // just the transfers a test is about.
        if (requestType == 0x80 && request == kRequestGetDescriptor)
            return descriptor(value, data, length);
        // For a read the recorded bytes are what the caller's buffer held beforehand, since the
        // fake puts no data into it and simply reports the full length.
        m_board->requests.push_back({requestType, request, value, index, Bytes(data, data + length)});
        // stallRequest is an index into the recorded list: with 0 the first request fails. The
        // stalled request is recorded as well.
        if (m_board->stallRequest == m_board->requests.size() - 1)
            return kUsbErrorPipe;
        return length;
    }

    int bulk(uint8_t endpoint, uint8_t* data, int length, unsigned) override
    {
        if (m_board->gone)
            return kUsbErrorNoDevice;
        bool isShort = false;
        // Each bulk call uses up one queued fault, in either direction. A short transfer is only
        // noted here, because its effect depends on the direction.
        if (!m_board->faults.empty()) {
            const Fault fault = m_board->faults.front();
            m_board->faults.pop_front();
            switch (fault) {
            case Fault::DeviceGone:
                m_board->gone = true;
                return kUsbErrorNoDevice;
            case Fault::Stall:
                return kUsbErrorPipe;
            case Fault::Timeout:
                return kUsbErrorTimeout;
            case Fault::Short:
                isShort = true;
                break;
            }
        }
        if (!(endpoint & kEndpointDirIn)) {
            // A short write drops the last byte from both the record and the returned count. The
            // lower bound keeps an empty write at 0.
            const int n = isShort ? std::max(0, length - 1) : length;
            Bytes packet{endpoint};
            packet.insert(packet.end(), data, data + n);
            m_board->written.push_back(packet);
            return n;
        }
        // The timeout is returned at once, so tests don't have to wait for it.
        if (m_board->replies.empty())
            return kUsbErrorTimeout;
        Bytes reply = m_board->replies.front();
        m_board->replies.pop_front();
        // A short read delivers the first half, rounded down: 5 bytes become 2.
        if (isShort)
            reply.resize(reply.size() / 2);
        // The reply has already left the queue, so it is lost and a second read gets the next one.
        if (reply.size() > size_t(length))
            return kUsbErrorOverflow; // libusb: the board sent more than was asked for
        std::memcpy(data, reply.data(), reply.size());
        return int(reply.size());
    }

    int resetPort() override
    {
        if (m_board->gone)
            return kUsbErrorNoDevice;
        ++m_board->resets;
        return kUsbSuccess;
    }

    uint32_t driverVersion() const override { return 0x01020003; }

private:
    int descriptor(uint16_t value, uint8_t* data, uint16_t length)
    {
        Bytes bytes;
        // The high byte is the descriptor type and the low byte its index: 0x0302 asks for string
        // 2, the product name. A board without a serial number refuses string 3 with a stall.
        const uint8_t type = value >> 8, index = value & 0xFF;
        if (type == kDescriptorDevice)
            bytes = m_board->deviceDescriptor();
        else if (type == kDescriptorConfiguration)
            bytes = m_board->configDescriptor();
        else if (type == kDescriptorString && index == 0)
            bytes = {4, kDescriptorString, 0x09, 0x04};
        else if (type == kDescriptorString && index == 1)
            bytes = stringDescriptor(m_board->manufacturer);
        else if (type == kDescriptorString && index == 2)
            bytes = stringDescriptor(m_board->product);
        else if (type == kDescriptorString && index == 3 && !m_board->serialNumber.empty())
            bytes = stringDescriptor(m_board->serialNumber);
        else
            return kUsbErrorPipe;
        // The answer is cut to what was asked for, but its length bytes still tell the full size,
        // so a caller can read the head first and then the rest.
        const size_t n = std::min<size_t>(length, bytes.size());
        std::memcpy(data, bytes.data(), n);
        return int(n);
    }

    std::shared_ptr<FakeBoard> m_board;
};

} // namespace

Bytes FakeBoard::deviceDescriptor() const
{
    Bytes d{18, kDescriptorDevice, 0x00, 0x02, 0, 0, 0, 64};
    write_u16le(d, vendorId);
    write_u16le(d, productId);
    write_u16le(d, bcdDevice);
    // These are the string numbers that descriptor() answers: 1 manufacturer, 2 product, 3 serial
    // number. The last is 0, meaning none, when the board has no serial number. With these four
    // bytes the descriptor reaches the 18 stated in its first byte.
    d.insert(d.end(), {1, 2, uint8_t(serialNumber.empty() ? 0 : 3), 1});
    return d;
}

Bytes FakeBoard::configDescriptor() const
{
    Bytes c{9, kDescriptorConfiguration, 0, 0, 1, 1, 0, 0xA0, 0x32};
    c.insert(c.end(), {9, kDescriptorInterface, 0, 0, uint8_t(endpoints.size()), 0xFF, 0, 0, 0});
    for (const UsbEndpointInfo& e : endpoints) {
        c.insert(c.end(), {7, kDescriptorEndpoint, e.address, e.attributes});
        write_u16le(c, e.maxPacketSize);
        c.push_back(e.interval);
    }
    // The total length is known only after the endpoints have been added, so the two zeros are
    // filled in last. With two endpoints it is 9 + 9 + 2 * 7 = 32.
    c[2] = uint8_t(c.size());
    c[3] = uint8_t(c.size() >> 8);
    return c;
}

std::shared_ptr<FakeBoard> FaultUsbBackend::add(FakeBoard board)
{
    // Boards are opened by location, so one without a location gets a name from its position, such
    // as fake-0. A test that sets its own must keep it unique, or the first match is opened.
    if (board.location.empty())
        board.location = "fake-" + std::to_string(m_boards.size());
    m_boards.push_back(std::make_shared<FakeBoard>(std::move(board)));
    // The caller shares the board with the bus and can queue replies or faults after it has been
    // opened.
    return m_boards.back();
}

void FaultUsbBackend::addForeign(uint16_t vendorId, uint16_t productId)
{
    FakeBoard board;
    board.vendorId = vendorId;
    board.productId = productId;
    board.product = L"Brek lookalike";
    add(std::move(board));
}

std::vector<UsbDeviceInfo> FaultUsbBackend::devices()
{
    std::vector<UsbDeviceInfo> list;
    for (const auto& board : m_boards)
        if (!board->gone)
            list.push_back({board->location, board->vendorId, board->productId, board->bcdDevice});
    return list;
}

std::unique_ptr<UsbConnection> FaultUsbBackend::open(const UsbDeviceInfo& device, int* status)
{
    for (const auto& board : m_boards) {
        // A gone board is passed over and ends up at the no-device status below, while openFails
        // gives an access error for a board that is still listed.
        if (board->location != device.location || board->gone)
            continue;
        if (board->openFails) {
            if (status)
                *status = kUsbErrorAccess;
            return nullptr;
        }
        if (status)
            *status = kUsbSuccess;
        return std::make_unique<FaultConnection>(board);
    }
    if (status)
        *status = kUsbErrorNoDevice;
    return nullptr;
}

} // namespace corvane::usb::test
