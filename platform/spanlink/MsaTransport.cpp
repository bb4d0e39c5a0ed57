/*
 * Chooses and opens the transport an analyser device talks through: an installed opener first,
 * then the simulated analyser, then the first matching board that opens on libusb. The USB route
 * reads the settings file anew at each open, so an edit takes effect at the next one. Both
 * transports keep the same contract, in which a failed or partial USB write is false and a failed
 * read is -1.
 */
#include "platform/spanlink/MsaTransport.h"

#include "platform/base/Log.h"
#include "platform/spanlink/msa_protocol.h"
#include "platform/profile/Profile.h"
#include "platform/usb/LibusbBackend.h"
#include "sim/msa/SimAnalyser.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace corvane::spanlink {

namespace {

constexpr const char* kSection = "USB";

// Held while the opener runs, so an opener must not call OpenMsaTransport() or
// SetMsaTransportOpener() itself: the mutex is not recursive.
std::mutex g_openerMutex;
std::function<std::unique_ptr<MsaTransport>()> g_opener;

class SimTransport final : public MsaTransport {
public:
    explicit SimTransport(std::shared_ptr<sim::SimAnalyser> analyser) : m_analyser(std::move(analyser)) {}
    bool write(const uint8_t* data, int length) override { return present() && m_analyser->write(data, length); }
    int read(uint8_t* data, int capacity) override { return present() ? m_analyser->read(data, capacity) : -1; }
    uint16_t bcdDevice() const override { return sim::SimAnalyser::kBcdDevice; }
    uint16_t productId() const override { return sim::SimAnalyser::kProductId; }

private:
    // Unplugging the analyser takes it off the bus: this transport fails from then on.
    bool present() const { return sim::PluggedAnalyser() == m_analyser; }
    // Holding the analyser after it is unplugged keeps its address from being reused, so present()
    // cannot mistake a newly plugged one for it.
    std::shared_ptr<sim::SimAnalyser> m_analyser;
};

class UsbTransport final : public MsaTransport {
public:
    UsbTransport(std::unique_ptr<usb::UsbConnection> connection, const MsaUsbSettings& settings, uint16_t bcd)
        : m_connection(std::move(connection)), m_settings(settings), m_bcd(bcd)
    {
    }
    bool write(const uint8_t* data, int length) override
    {
        // bulk() serves both directions and takes a writable buffer, so the const packet is copied
        // first; the length check keeps the copy within MSA_TX_MAX.
        uint8_t copy[MSA_TX_MAX];
        if (length < 1 || length > int(sizeof copy))
            return false;
        std::copy(data, data + length, copy);
        return m_connection->bulk(m_settings.endpointOut, copy, length, m_settings.timeoutMs) == length;
    }
    int read(uint8_t* data, int capacity) override
    {
        const int n = m_connection->bulk(m_settings.endpointIn, data, capacity, m_settings.timeoutMs);
        return n < 0 ? -1 : n;
    }
    uint16_t bcdDevice() const override { return m_bcd; }
    uint16_t productId() const override { return m_settings.productId; }

private:
    std::unique_ptr<usb::UsbConnection> m_connection;
    MsaUsbSettings m_settings;
    uint16_t m_bcd;
};

// An integer setting, stored as an integer or as a decimal or 0x-hexadecimal text.
long readNumber(const Profile& profile, const char* key, long fallback)
{
    // INT32_MIN marks "missing or not an integer", which sends the lookup on to the text form.
    const int32_t asInt = profile.GetInt(kSection, key, INT32_MIN);
    if (asInt != INT32_MIN)
        return asInt;
    const std::string text = profile.GetString(kSection, key, "");
    if (text.empty())
        return fallback;
    char* end = nullptr;
    // Base 0 reads "0x86" as 134 and "12" as 12, but a leading zero means octal: "010" is 8.
    // Trailing characters, as in "12 ms", give the fallback.
    const long v = std::strtol(text.c_str(), &end, 0);
    return end != text.c_str() && *end == '\0' ? v : fallback;
}

std::unique_ptr<MsaTransport> openUsb()
{
    const MsaUsbSettings settings = ReadMsaUsbSettings(MsaSettingsPath());
    if (!settings.valid())
        return nullptr;
    auto& bus = usb::LibusbBackend::instance();
    for (const usb::UsbDeviceInfo& info : bus.devices()) {
        if (info.vendorId != settings.vendorId || info.productId != settings.productId)
            continue;
        int status = 0;
        // A matching board that does not open is logged and the next match is tried.
        if (auto connection = bus.open(info, &status))
            return std::make_unique<UsbTransport>(std::move(connection), settings, info.bcdDevice);
        logMessage("spanlink", "analyser %04X:%04X at %s does not open (%d)", info.vendorId, info.productId,
                   info.location.c_str(), status);
    }
    return nullptr;
}

} // namespace

std::string MsaSettingsPath() { return Profile::DefaultPath("spanlink"); }

MsaUsbSettings ReadMsaUsbSettings(const std::string& path)
{
    Profile profile(path);
    MsaUsbSettings s;
    if (!profile.Load())
        return s;
    // The range is tested before the narrowing casts: a vendor id of 0x10000 becomes 0, which
    // valid() refuses, instead of wrapping.
    auto in = [](long v, long lo, long hi, long fallback) { return v >= lo && v <= hi ? v : fallback; };
    s.vendorId = uint16_t(in(readNumber(profile, "Vendor ID", 0), 0, 0xFFFF, 0));
    s.productId = uint16_t(in(readNumber(profile, "Product ID", 0), 0, 0xFFFF, 0));
    // Bit 7 of an endpoint address is its direction, so the two ranges refuse an IN address for
    // output and the reverse.
    s.endpointOut = uint8_t(in(readNumber(profile, "Endpoint Out", s.endpointOut), 0x01, 0x0F, s.endpointOut));
    s.endpointIn = uint8_t(in(readNumber(profile, "Endpoint In", s.endpointIn), 0x81, 0x8F, s.endpointIn));
    s.timeoutMs = unsigned(in(readNumber(profile, "Timeout ms", long(s.timeoutMs)), 1, 60000, long(s.timeoutMs)));
    return s;
}

std::unique_ptr<MsaTransport> OpenMsaTransport()
{
    {
        std::lock_guard lock(g_openerMutex);
        // An installed opener has the last word: its null is returned and no other route is tried.
        if (g_opener)
            return g_opener();
    }
    if (sim::AnalyserSimActive()) {
        // While the simulation is active an unplugged analyser gives null; a real board is not
        // looked for.
        if (auto analyser = sim::PluggedAnalyser())
            return std::make_unique<SimTransport>(std::move(analyser));
        return nullptr;
    }
    return openUsb();
}

void SetMsaTransportOpener(std::function<std::unique_ptr<MsaTransport>()> opener)
{
    std::lock_guard lock(g_openerMutex);
    g_opener = std::move(opener);
}

} // namespace corvane::spanlink
