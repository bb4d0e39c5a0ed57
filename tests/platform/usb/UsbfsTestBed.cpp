#include "tests/platform/usb/UsbfsTestBed.h"

#include "platform/base/Cfmt.h"
#include "platform/usb/UsbStatus.h"

#include <umockdev.h>

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

namespace corvane::usb::test {

namespace {

constexpr int kBus = 1;
constexpr const char* kSysName = "1-1";
// Virtual time a transfer may take on the chip: the USB layer's longest time-out. One that has not
// completed by then stays pending until the host discards it, as an URB the device never answers.
constexpr uint32_t kTransferBudgetMs = kUsbBulkTimeoutMs;
// What the usbfs of a current kernel offers.
constexpr uint32_t kCapabilities = USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
                                   USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_REAP_AFTER_DISCONNECT;

// usbfs URB status for a chip result that is not a byte count.
int urbStatus(int result)
{
    switch (result) {
    case sim::kUsbPipe:
        return -EPIPE;
    case sim::kUsbOverflow:
        return -EOVERFLOW;
    case sim::kUsbNoDevice:
        return -ENODEV;
    default:
        return -EPROTO;
    }
}

std::string requestName(unsigned long request)
{
    switch (request) {
    case USBDEVFS_GET_CAPABILITIES: return "GET_CAPABILITIES";
    case USBDEVFS_GETDRIVER: return "GETDRIVER";
    case USBDEVFS_DISCONNECT_CLAIM: return "DISCONNECT_CLAIM";
    case USBDEVFS_CLAIMINTERFACE: return "CLAIMINTERFACE";
    case USBDEVFS_RELEASEINTERFACE: return "RELEASEINTERFACE";
    case USBDEVFS_SETCONFIGURATION: return "SETCONFIGURATION";
    case USBDEVFS_SETINTERFACE: return "SETINTERFACE";
    case USBDEVFS_CLEAR_HALT: return "CLEAR_HALT";
    case USBDEVFS_RESET: return "RESET";
    case USBDEVFS_SUBMITURB: return "SUBMITURB";
    case USBDEVFS_DISCARDURB: return "DISCARDURB";
    case USBDEVFS_REAPURB: return "REAPURB";
    case USBDEVFS_REAPURBNDELAY: return "REAPURBNDELAY";
    case USBDEVFS_IOCTL: return "IOCTL";
    default: return cfmt("0x%08lx", request);
    }
}

} // namespace

struct UsbfsTestBed::Impl {
    struct Urb {
        UMockdevIoctlData* data = nullptr; // the URB as resolved at its submission (a reference)
        gulong clientAddress = 0;
    };
    struct Client {
        uint32_t generation = 0;   // the enumeration its node belongs to
        std::deque<Urb> pending;   // submitted, not answered by the chip
        std::deque<Urb> completed; // answered, to be reaped
    };

    UMockdevTestbed* testbed = nullptr;
    UMockdevIoctlBase* handler = nullptr;

    mutable std::mutex mutex;
    std::shared_ptr<sim::Fx2Chip> chip;
    std::string sysPath;   // of the device in the test bed, empty when none
    int deviceNumber = 0;  // of that device
    int nextDeviceNumber = 2;
    uint32_t generation = 0;          // the chip's enumeration the device shows
    std::map<std::string, uint32_t> nodes; // node -> enumeration, every node ever attached
    std::map<UMockdevIoctlClient*, Client> clients;
    std::vector<std::string> requests;

    static gboolean onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self)
    {
        static_cast<Impl*>(self)->handle(client);
        return TRUE;
    }
    // An opened node is bound to the enumeration it was made for.
    static void onConnected(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self)
    {
        Impl& d = *static_cast<Impl*>(self);
        std::lock_guard lock(d.mutex);
        d.forget(client);
        const auto node = d.nodes.find(umockdev_ioctl_client_get_devnode(client));
        d.clients[client].generation = node == d.nodes.end() ? 0 : node->second;
    }
    static void onVanished(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self)
    {
        Impl& d = *static_cast<Impl*>(self);
        std::lock_guard lock(d.mutex);
        d.forget(client);
    }

    void forget(UMockdevIoctlClient* client)
    {
        const auto it = clients.find(client);
        if (it == clients.end())
            return;
        for (Urb& u : it->second.pending)
            g_object_unref(u.data);
        for (Urb& u : it->second.completed)
            g_object_unref(u.data);
        clients.erase(it);
    }

    // True while the client's node is the chip's current enumeration.
    bool present(const Client& c) const
    {
        return chip && !sysPath.empty() && c.generation == generation && chip->attached() &&
               chip->generation() == generation;
    }

    void handle(UMockdevIoctlClient* client)
    {
        std::unique_lock lock(mutex);
        const unsigned long request = umockdev_ioctl_client_get_request(client);
        Client& c = clients[client];
        UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
        std::string name = requestName(request);
        const std::shared_ptr<sim::Fx2Chip> board = chip; // kept while the lock is let go for a transfer
        auto finish = [&](long result, int error) {
            requests.push_back(error ? name + " " + strerror(error) : name);
            umockdev_ioctl_client_complete(client, result, error);
        };
        const bool reap = request == USBDEVFS_REAPURB || request == USBDEVFS_REAPURBNDELAY;
        if (!present(c)) {
            // As usbfs does after a disconnect: URBs in flight end with -ENODEV and can still be
            // reaped (libusb sees no POLLERR on this node, so that is how its transfers end).
            for (Urb& u : c.pending) {
                auto* urb = reinterpret_cast<usbdevfs_urb*>(u.data->data);
                urb->status = -ENODEV;
                urb->actual_length = 0;
                c.completed.push_back(u);
            }
            c.pending.clear();
            if (!reap || c.completed.empty()) {
                finish(-1, ENODEV);
                return;
            }
        }
        // The argument's memory (the ioctl's size), or the pointer value itself when it has none.
        const size_t size = _IOC_SIZE(request);
        UMockdevIoctlData* data = size ? umockdev_ioctl_data_resolve(arg, 0, size, nullptr) : nullptr;
        if (size && !data) {
            finish(-1, EFAULT);
            return;
        }
        switch (request) {
        case USBDEVFS_GET_CAPABILITIES:
            std::memcpy(data->data, &kCapabilities, sizeof kCapabilities);
            finish(0, 0);
            return;
        case USBDEVFS_GETDRIVER:
            finish(-1, ENODATA); // no kernel driver is bound
            return;
        case USBDEVFS_DISCONNECT_CLAIM: // struct usbdevfs_disconnect_claim opens with the interface
        case USBDEVFS_CLAIMINTERFACE:
        case USBDEVFS_RELEASEINTERFACE: {
            unsigned int interface = 0;
            std::memcpy(&interface, data->data, sizeof interface);
            name += cfmt(" %u", interface);
            finish(interface == 0 ? 0 : -1, interface == 0 ? 0 : EINVAL);
            return;
        }
        case USBDEVFS_SETCONFIGURATION: {
            // The kernel sends SET_CONFIGURATION to the device.
            unsigned int configuration = 0;
            std::memcpy(&configuration, data->data, sizeof configuration);
            lock.unlock();
            const int n = board->control(0x00, 9, uint16_t(configuration), 0, nullptr, 0, kTransferBudgetMs);
            lock.lock();
            finish(n < 0 ? -1 : 0, n < 0 ? EPIPE : 0);
            return;
        }
        case USBDEVFS_CLEAR_HALT:
        case USBDEVFS_RESET:
            finish(0, 0);
            return;
        case USBDEVFS_IOCTL: {
            // Only USBDEVFS_CONNECT (libusb re-binding a kernel driver after a release): none binds.
            usbdevfs_ioctl command{};
            std::memcpy(&command, data->data, sizeof command);
            const bool connect = command.ioctl_code == int(USBDEVFS_CONNECT);
            name += connect ? " CONNECT" : cfmt(" 0x%08x", unsigned(command.ioctl_code));
            finish(connect ? 0 : -1, connect ? 0 : ENOTTY);
            return;
        }
        case USBDEVFS_SUBMITURB:
            submit(*board, c, data, &name, lock);
            finish(0, 0);
            return;
        case USBDEVFS_DISCARDURB: {
            gulong address = 0;
            std::memcpy(&address, arg->data, sizeof address);
            for (auto it = c.pending.begin(); it != c.pending.end(); ++it) {
                if (it->clientAddress != address)
                    continue;
                auto* urb = reinterpret_cast<usbdevfs_urb*>(it->data->data);
                urb->status = -ENOENT;
                urb->actual_length = 0;
                c.completed.push_back(*it);
                c.pending.erase(it);
                finish(0, 0);
                return;
            }
            finish(-1, EINVAL);
            return;
        }
        case USBDEVFS_REAPURB:
        case USBDEVFS_REAPURBNDELAY:
            if (c.completed.empty()) {
                finish(-1, EAGAIN);
                return;
            }
            umockdev_ioctl_data_set_ptr(data, 0, c.completed.front().data);
            g_object_unref(c.completed.front().data);
            c.completed.pop_front();
            finish(0, 0);
            return;
        default:
            finish(-1, ENOTTY);
            return;
        }
    }

    // Runs the URB's transfer on the chip at once; it is reapable when the chip answered.
    void submit(sim::Fx2Chip& board, Client& c, UMockdevIoctlData* data, std::string* name,
                std::unique_lock<std::mutex>& lock)
    {
        auto* urb = reinterpret_cast<usbdevfs_urb*>(data->data);
        const int length = urb->buffer_length;
        UMockdevIoctlData* buffer =
            length > 0 ? umockdev_ioctl_data_resolve(data, offsetof(usbdevfs_urb, buffer), size_t(length), nullptr) : nullptr;
        uint8_t* bytes = buffer ? buffer->data : nullptr;
        int result = sim::kUsbInvalidParam;
        lock.unlock();
        if (urb->type == USBDEVFS_URB_TYPE_CONTROL && bytes && length >= 8) {
            const uint16_t wLength = uint16_t(bytes[6] | (bytes[7] << 8));
            *name += cfmt(" control %02x %02x %04x", bytes[0], bytes[1], unsigned(bytes[2] | (bytes[3] << 8)));
            if (8 + wLength <= length)
                result = board.control(bytes[0], bytes[1], uint16_t(bytes[2] | (bytes[3] << 8)),
                                       uint16_t(bytes[4] | (bytes[5] << 8)), wLength ? bytes + 8 : nullptr, wLength,
                                       kTransferBudgetMs);
        } else if (urb->type == USBDEVFS_URB_TYPE_BULK) {
            *name += cfmt(" bulk 0x%02x", urb->endpoint);
            if (urb->endpoint & 0x80)
                result = board.bulkIn(urb->endpoint, bytes, length, kTransferBudgetMs);
            else
                result = board.bulkOut(urb->endpoint, bytes, length, kTransferBudgetMs);
        }
        lock.lock();
        g_object_ref(data);
        const Urb entry{data, data->client_addr};
        if (result == sim::kUsbTimeout) {
            c.pending.push_back(entry);
            return;
        }
        urb->status = result < 0 ? urbStatus(result) : 0;
        urb->actual_length = result < 0 ? 0 : result;
        c.completed.push_back(entry);
    }

    // Reads the descriptors as the kernel does at enumeration: the device's, then each configuration.
    static std::vector<uint8_t> readDescriptors(sim::Fx2Chip& board)
    {
        std::vector<uint8_t> all(18);
        if (board.control(0x80, 6, 0x0100, 0, all.data(), 18, kTransferBudgetMs) != 18)
            return {};
        for (uint8_t i = 0; i < all[17]; ++i) {
            uint8_t header[9] = {};
            if (board.control(0x80, 6, uint16_t(0x0200 | i), 0, header, sizeof header, kTransferBudgetMs) != 9)
                return {};
            std::vector<uint8_t> config(size_t(header[2] | (header[3] << 8)));
            if (config.size() < 9 ||
                board.control(0x80, 6, uint16_t(0x0200 | i), 0, config.data(), uint16_t(config.size()),
                              kTransferBudgetMs) != int(config.size()))
                return {};
            all.insert(all.end(), config.begin(), config.end());
        }
        return all;
    }

    // Test bed calls are made without the lock: umockdev's worker thread may be waiting for it.
    void addDevice()
    {
        std::shared_ptr<sim::Fx2Chip> board;
        {
            std::lock_guard lock(mutex);
            board = chip;
        }
        const std::vector<uint8_t> descriptors = board ? readDescriptors(*board) : std::vector<uint8_t>();
        if (descriptors.size() < 18) {
            g_printerr("usbfs test bed: the chip gave no descriptors; nothing is added\n");
            return;
        }
        std::string node;
        int number = 0;
        {
            std::lock_guard lock(mutex);
            number = deviceNumber = nextDeviceNumber++;
            generation = board->generation();
            node = cfmt("/dev/bus/usb/%03d/%03d", kBus, number);
            nodes[node] = generation;
        }
        // Text attributes end with a newline, as the kernel writes them.
        auto hex16 = [&](size_t at) { return cfmt("%04x\n", unsigned(descriptors[at] | (descriptors[at + 1] << 8))); };
        const std::string busnum = cfmt("%d\n", kBus), devnum = cfmt("%d\n", number), vendor = hex16(8),
                          product = hex16(10), release = hex16(12), busProperty = cfmt("%03d", kBus),
                          devProperty = cfmt("%03d", number);
        const gchar* attributes[] = {"busnum", busnum.c_str(), "devnum", devnum.c_str(), "speed", "480\n",
                                     "idVendor", vendor.c_str(), "idProduct", product.c_str(), "bcdDevice",
                                     release.c_str(), "bConfigurationValue", "1\n", nullptr};
        const gchar* properties[] = {"DEVNAME", node.c_str(), "DEVTYPE", "usb_device", "BUSNUM", busProperty.c_str(),
                                     "DEVNUM", devProperty.c_str(), nullptr};
        gchar* created = umockdev_testbed_add_devicev(testbed, "usb", kSysName, nullptr,
                                                      const_cast<gchar**>(attributes), const_cast<gchar**>(properties));
        const std::string path = created;
        g_free(created);
        umockdev_testbed_set_attribute_binary(testbed, path.c_str(), "descriptors",
                                              const_cast<guint8*>(descriptors.data()), gint(descriptors.size()));
        // The node file first: the preload library opens the handler's socket in its place.
        gchar* root = umockdev_testbed_get_root_dir(testbed);
        const std::string file = std::string(root) + node;
        g_free(root);
        gchar* folder = g_path_get_dirname(file.c_str());
        g_mkdir_with_parents(folder, 0755);
        g_free(folder);
        g_file_set_contents(file.c_str(), "", 0, nullptr);
        GError* error = nullptr;
        if (!umockdev_testbed_attach_ioctl(testbed, node.c_str(), handler, &error)) {
            g_printerr("usbfs test bed: %s\n", error ? error->message : "attach failed");
            g_clear_error(&error);
        }
        {
            std::lock_guard lock(mutex);
            sysPath = path;
        }
        // Announced again now that the descriptors are there: an enumeration of the first event
        // that found none has been dropped, and one that found them ignores a second "add".
        umockdev_testbed_uevent(testbed, path.c_str(), "add");
    }

    void removeDevice()
    {
        std::string path;
        {
            std::lock_guard lock(mutex);
            path.swap(sysPath);
            deviceNumber = 0;
        }
        if (path.empty())
            return;
        umockdev_testbed_uevent(testbed, path.c_str(), "remove");
        umockdev_testbed_remove_device(testbed, path.c_str());
    }
};

bool UsbfsTestBed::available()
{
    // umockdev_in_mock_environment() holds only once a test bed exists (and keeps its first answer).
    const char* preload = std::getenv("LD_PRELOAD");
    return preload && std::strstr(preload, "libumockdev-preload");
}

UsbfsTestBed& UsbfsTestBed::instance()
{
    static UsbfsTestBed bed;
    return bed;
}

UsbfsTestBed::UsbfsTestBed() : m_impl(std::make_unique<Impl>())
{
    m_impl->testbed = umockdev_testbed_new();
    m_impl->handler = umockdev_ioctl_base_new();
    g_signal_connect(m_impl->handler, "handle-ioctl", G_CALLBACK(&Impl::onIoctl), m_impl.get());
    g_signal_connect(m_impl->handler, "client-connected", G_CALLBACK(&Impl::onConnected), m_impl.get());
    g_signal_connect(m_impl->handler, "client-vanished", G_CALLBACK(&Impl::onVanished), m_impl.get());
}

UsbfsTestBed::~UsbfsTestBed()
{
    m_impl->removeDevice();
    g_object_unref(m_impl->testbed);
    g_object_unref(m_impl->handler);
}

void UsbfsTestBed::plug(std::shared_ptr<sim::Fx2Chip> chip)
{
    unplug();
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->chip = std::move(chip);
    }
    m_impl->addDevice();
}

void UsbfsTestBed::unplug()
{
    m_impl->removeDevice();
    std::lock_guard lock(m_impl->mutex);
    m_impl->chip.reset();
}

bool UsbfsTestBed::follow(uint32_t sliceMs)
{
    std::shared_ptr<sim::Fx2Chip> chip;
    uint32_t shown = 0;
    bool onBus = false;
    {
        std::lock_guard lock(m_impl->mutex);
        chip = m_impl->chip;
        shown = m_impl->generation;
        onBus = !m_impl->sysPath.empty();
    }
    if (!chip)
        return false;
    // A chip whose CPU runs gets time to disconnect; a disconnected one to come back.
    if (!chip->attached())
        chip->waitEnumerated(shown, sliceMs);
    else if (!chip->cpuHeld())
        chip->run(uint64_t(sliceMs) * 1000000);
    const bool current = chip->attached() && chip->generation() == shown;
    if (onBus && !current) {
        m_impl->removeDevice();
        return true;
    }
    if (!onBus && chip->attached() && chip->generation() != shown) {
        m_impl->addDevice();
        return true;
    }
    return false;
}

int UsbfsTestBed::deviceNumber() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->deviceNumber;
}

std::string UsbfsTestBed::deviceNode() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->deviceNumber ? cfmt("/dev/bus/usb/%03d/%03d", kBus, m_impl->deviceNumber) : std::string();
}

std::vector<std::string> UsbfsTestBed::requests() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->requests;
}

void UsbfsTestBed::clearRequests()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->requests.clear();
}

} // namespace corvane::usb::test
