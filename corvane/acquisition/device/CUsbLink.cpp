/*
 * Drives the USB board through one VNADevice: commands are encoded into packets and sent by
 * WritePacket, and replies come back through readRaw, either decoded or taken as raw bytes. Init
 * has to run first, because the protocol level it finds decides which encoding the point, sweep,
 * reset and power-down commands use. On the new protocol m_powered records whether the DDS
 * power-up pair has been sent, and SendPoint sends it when needed. Close drops the device; after
 * that sends fail until Reopen, which CheckReady also calls, creates another.
 */
#include "corvane/acquisition/device/CUsbLink.h"

#include "ferrolink/VNADevice.h"
#include "platform/portwake/Portwake.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace corvane {

namespace {

constexpr uint32_t kPortwakeMask = kPortwakeVna | kPortwakeZephon;
constexpr int kMajorNewProtocol = 23;
// Replies after the EEPROM read request while the board has not yet flagged its data.
constexpr int kEepromExtraReads = 10;
// Busy replies that CheckReady reads at most before it gives up on a board that stays busy.
constexpr int kReadyPollLimit = 256;
constexpr uint32_t kReadFailed = 8;

// Both the constructor and Reopen come through here, so the devices are prepared before each
// VNADevice is created.
std::unique_ptr<VNADevice> prepareAndCreate()
{
    PortwakePrepareDevices(kPortwakeMask);
    return std::make_unique<VNADevice>();
}

} // namespace

CUsbLink::CUsbLink() : m_device(prepareAndCreate()) {}

CUsbLink::~CUsbLink() = default;

template <size_t N> bool CUsbLink::send(const std::array<uint8_t, N>& packet)
{
    // An oversized packet type fails to compile, which leaves a missing device or a failed write
    // as the run-time failures.
    static_assert(N <= kMaxCommandPacket);
    return WritePacket(packet);
}

bool CUsbLink::WritePacket(ByteView packet)
{
    // Ties the size limit to the transfer buffer, so the check below also keeps the copy inside
    // it.
    static_assert(kMaxCommandPacket == sizeof(_VNA_TXBUFFER::bytes));
    if (!m_device || packet.empty() || packet.size() > kMaxCommandPacket)
        return false;
    _VNA_TXBUFFER buffer{};
    std::copy(packet.begin(), packet.end(), buffer.bytes);
    return m_device->Write(&buffer, int(packet.size()));
}

bool CUsbLink::ReadPacket(Bytes* reply)
{
    uint8_t bytes[VNA_REPLY_MAX_LEN];
    size_t length = 0;
    if (!readRaw(bytes, &length))
        return false;
    reply->assign(bytes, bytes + length);
    return true;
}

// `reply` must have room for a whole receive buffer; the callers pass VNA_REPLY_MAX_LEN bytes. The
// byte count the device reports is clamped to that buffer, so a negative count gives length 0.
bool CUsbLink::readRaw(uint8_t* reply, size_t* length)
{
    if (!m_device)
        return false;
    _VNA_RXBUFFER buffer{};
    if (!m_device->Read(&buffer))
        return false;
    *length = size_t(std::clamp(m_device->get_BytesReturned(), 0, int(sizeof buffer.bytes)));
    std::copy_n(buffer.bytes, *length, reply);
    return true;
}

bool CUsbLink::readReply(DecodedReply* reply)
{
    uint8_t bytes[VNA_REPLY_MAX_LEN];
    size_t length = 0;
    return readRaw(bytes, &length) && DecodeReply(ByteView(bytes, length), reply);
}

bool CUsbLink::Init(uint32_t* deviceId, uint32_t* major, uint32_t* minor)
{
    if (!m_device || !m_device->Init())
        return false;
    // The major version is in the second byte and the minor in the lowest: 0x1702 gives major 23,
    // minor 2.
    const int versions = m_device->GetVersions();
    *major = uint32_t(versions >> 8) & 0xFF;
    *minor = uint32_t(versions) & 0xFF;
    *deviceId = 255;
    // Both conditions are needed: major 22 stays on the old protocol whatever the device id says,
    // and so does major 23 without the flag. A failed Init returns earlier and keeps the previous
    // level.
    m_newProtocol = *major >= kMajorNewProtocol && (m_device->GetDeviceId() & VNA_RELEASE_NEW_PROTOCOL) != 0;
    return true;
}

int CUsbLink::Reopen(int instance)
{
    // Destroyed first on purpose: a plain assignment would create the new device while the old one
    // still existed.
    m_device.reset();
    m_device = prepareAndCreate();
    // This link has not powered up the new device, so the next point on the new protocol must send
    // the pair again.
    m_powered = false;
    if (m_device->get_Instance() != instance)
        m_device->set_Instance(instance);
    uint32_t id = 0, major = 0, minor = 0;
    return Init(&id, &major, &minor) && m_device->get_State() == 1 ? 1 : 0;
}

int CUsbLink::powerUpIfNeeded()
{
    if (m_powered)
        return 0;
    if (!send(EncodeDdsSerialMode()) || !send(EncodeDdsPower(kDdsPowerUp)))
        return 1;
    // Set only after both packets went out, so a failure at either one makes the next call send
    // the whole pair again.
    m_powered = true;
    return 0;
}

int CUsbLink::SendPoint(const PointCommand& point)
{
    if (!m_newProtocol)
        return send(EncodePointOld(point)) ? 0 : 1;
    if (powerUpIfNeeded() != 0)
        return 1;
    return send(EncodePointNew(point)) ? 0 : 1;
}

// On failure the count is 0 and `readings` is untouched. The status is then 0 if nothing was read,
// or the raw status byte if a reply came but could not be used.
int CUsbLink::ReadSamples(uint32_t* status, uint32_t* count, std::span<uint32_t> readings)
{
    *count = 0;
    uint8_t bytes[VNA_REPLY_MAX_LEN];
    size_t length = 0;
    if (!readRaw(bytes, &length)) {
        *status = 0;
        return 1;
    }
    *status = length > VNA_REPLY_STATUS ? bytes[VNA_REPLY_STATUS] : 0;
    DecodedReply reply;
    // A reply with more readings than the caller has room for is refused whole, not cut short.
    if (!DecodeReply(ByteView(bytes, length), &reply) || reply.count > readings.size())
        return 1;
    *status = reply.status;
    *count = reply.count;
    std::copy_n(reply.readings.begin(), reply.count, readings.begin());
    return 0;
}

// A failed read ends the poll at once: its status byte is not valid, so a busy bit from an earlier
// reply must not keep the loop going.
uint32_t CUsbLink::CheckReady(int instance)
{
    if (m_device && m_device->get_Instance() != instance)
        m_device->set_Instance(instance);
    DecodedReply reply;
    // This first read only tests the connection. Whether or not the reopening works, the reads
    // below decide the result.
    if (!readReply(&reply))
        Reopen(instance);
    bool ok = false;
    // The second read alone sets `ok`; a failure of the first is overwritten.
    for (int i = 0; i < 2; ++i)
        ok = readReply(&reply);
    for (int i = 0; ok && (reply.status & VNA_ST_READINGS) && i < kReadyPollLimit; ++i)
        ok = readReply(&reply);
    // A board still busy after the last poll returns its status with the busy bit set and no 8
    // added. After a failed read, a status of 0x20 becomes 0x28.
    return ok ? reply.status : reply.status + kReadFailed;
}

int CUsbLink::Reset()
{
    if (!m_newProtocol)
        return send(EncodeResetOld()) ? 0 : 1;
    // A failed power-up is not reported here; m_powered stays false, so the next SendPoint tries
    // again and returns 1 if that fails too.
    powerUpIfNeeded();
    return 0;
}

int CUsbLink::PowerDown()
{
    if (!m_newProtocol)
        return send(EncodePowerDownOld()) ? 0 : 1;
    // Cleared before the send, so even after a failed power-down the next point powers the DDS up
    // again.
    m_powered = false;
    return send(EncodeDdsPower(kDdsPowerDown)) ? 0 : 1;
}

int CUsbLink::SendSweep(const SweepCommand& sweep)
{
    return (m_newProtocol ? send(EncodeSweepNew(sweep)) : send(EncodeSweepOld(sweep))) ? 0 : 1;
}

int CUsbLink::SendSwitchLines(uint8_t lines) { return send(EncodeSwitchLines(lines)) ? 0 : 1; }
int CUsbLink::SendAttenuatorLines(uint8_t lines) { return send(EncodeAttenuatorLines(lines)) ? 0 : 1; }
int CUsbLink::SendPortABLines(uint8_t portA, uint8_t portB) { return send(EncodePortABLines(portA, portB)) ? 0 : 1; }
int CUsbLink::SendA5Command() { return send(EncodeA5()) ? 0 : 1; }

int CUsbLink::RawRead(uint32_t* portA, uint32_t* portB)
{
    uint8_t bytes[VNA_REPLY_MAX_LEN];
    size_t length = 0;
    // The port bytes lie in the reply header, so a reply without readings is enough. A shorter one
    // leaves both outputs untouched.
    if (!readRaw(bytes, &length) || length < VNA_REPLY_HEADER_LEN)
        return 1;
    *portA = bytes[VNA_REPLY_PORTA];
    *portB = bytes[VNA_REPLY_PORTB];
    return 0;
}

int CUsbLink::ReadEeprom(uint16_t address, std::span<uint8_t, VNA_EEPROM_RECORD_LEN> out)
{
    if (!send(EncodeEepromRead(address)))
        return 1;
    uint8_t bytes[VNA_REPLY_MAX_LEN];
    size_t length = 0;
    for (int reads = 0;; ++reads) {
        // Allows 11 reads in all, numbers 0 to 10; replies without the EEPROM flag are skipped.
        if (reads > kEepromExtraReads || !readRaw(bytes, &length))
            return 1;
        if (length > VNA_REPLY_STATUS && (bytes[VNA_REPLY_STATUS] & VNA_ST_EEPROM_DATA))
            break;
    }
    return DecodeEepromData(ByteView(bytes, length), out) ? 0 : 1;
}

int CUsbLink::WriteEeprom(uint16_t address, std::span<const uint8_t, VNA_EEPROM_RECORD_LEN> data)
{
    // Success means that the packet was sent; nothing is read back to confirm the stored record.
    return send(EncodeEepromWrite(address, data)) ? 0 : 1;
}

int CUsbLink::GetInformation(int type, int size, int count, DdsInformation* info) const
{
    // Answered from the protocol level alone, without any traffic to the board.
    if (type != 1 || size < VNA_DDSINFO_LEN || count != 1)
        return 0;
    *info = DdsInformationFor(m_newProtocol);
    return 1;
}

void CUsbLink::Close()
{
    if (m_newProtocol || m_powered) {
        send(EncodeDdsSerialMode());
        std::this_thread::sleep_for(std::chrono::milliseconds(10)); // the DDS take the mode change
        send(EncodeDdsPower(kDdsClose));
        m_powered = false;
    }
    m_device.reset();
}

int CUsbLink::State() const { return m_device ? m_device->get_State() : -1; }

// Serial numbers are ASCII string descriptors; anything else is shown as '?'.
std::string CUsbLink::SerialNumber() const
{
    std::string serial;
    if (!m_device)
        return serial;
    const wchar_t* text = m_device->GetSerialNumber();
    for (; text && *text; ++text)
        serial += (*text > 0 && *text < 0x7F) ? char(*text) : '?';
    return serial;
}

} // namespace corvane
