#include "platform/wdm/DeviceWatcher.h"

#include "platform/base/Log.h"
#include "sim/board/SimBus.h"

#include <libusb.h>

#include <chrono>
#include <map>
#include <thread>

namespace corvane::wdm {

namespace {

// libusb hot-plug: a context of our own whose callback only notes that something changed; the
// Plug and Play thread then lists the bus (transfers must not run inside the callback).
class LibusbWatcher final : public DeviceWatcher {
public:
    LibusbWatcher()
    {
        if (libusb_init(&m_context) != 0) {
            m_context = nullptr;
            logMessage("wdm", "libusb unavailable: no hot-plug events");
            return;
        }
        if (!libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) {
            logMessage("wdm", "libusb has no hot-plug support: polling the bus");
            return;
        }
        const int rc = libusb_hotplug_register_callback(
            m_context, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT, LIBUSB_HOTPLUG_NO_FLAGS,
            LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, &LibusbWatcher::onEvent, this,
            &m_handle);
        m_hotplug = rc == LIBUSB_SUCCESS;
        if (!m_hotplug)
            logMessage("wdm", "hot-plug registration failed (%s): polling the bus", libusb_error_name(rc));
    }

    ~LibusbWatcher() override
    {
        if (!m_context)
            return;
        if (m_hotplug)
            libusb_hotplug_deregister_callback(m_context, m_handle);
        libusb_exit(m_context);
    }

    bool waitForChange(unsigned timeoutMs) override
    {
        if (!m_hotplug) {
            // Without events, every period is a possible change.
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
            return true;
        }
        m_changed = false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!m_changed) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            timeval tv{static_cast<time_t>(left.count() / 1000000), static_cast<suseconds_t>(left.count() % 1000000)};
            if (libusb_handle_events_timeout_completed(m_context, &tv, nullptr) != 0)
                break;
        }
        return m_changed;
    }

private:
    static int LIBUSB_CALL onEvent(libusb_context*, libusb_device*, libusb_hotplug_event, void* self)
    {
        static_cast<LibusbWatcher*>(self)->m_changed = true;
        return 0; // stay registered
    }

    libusb_context* m_context = nullptr;
    libusb_hotplug_callback_handle m_handle = 0;
    bool m_hotplug = false;
    bool m_changed = false;
};

// The simulated bus: each wait gives every emulated board slices of virtual time, so that a board
// whose firmware was started runs it, disconnects and is enumerated again by this host. A wait
// lasts `timeoutMs` of the boards' virtual time, however busy the machine.
class SimWatcher final : public DeviceWatcher {
public:
    bool waitForChange(unsigned timeoutMs) override
    {
        unsigned spent = 0;
        do {
            bool changed = false;
            for (const std::shared_ptr<sim::Fx2Chip>& chip : sim::SimBus::instance().chips()) {
                const uint32_t generation = chip->generation();
                if (chip->attached())
                    chip->run(kSliceMs * 1000000ull);
                else
                    chip->waitEnumerated(generation, kSliceMs);
                const State now{chip->attached(), chip->generation()};
                auto [it, added] = m_seen.try_emplace(chip.get(), now);
                changed = changed || added || it->second.attached != now.attached || it->second.generation != now.generation;
                it->second = now;
            }
            if (changed)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1)); // an empty bus does not spin
            spent += kSliceMs;
        } while (spent < timeoutMs);
        return false;
    }

private:
    static constexpr uint32_t kSliceMs = 20; // virtual milliseconds per board and wait
    struct State {
        bool attached;
        uint32_t generation;
    };
    std::map<const sim::Fx2Chip*, State> m_seen;
};

} // namespace

std::unique_ptr<DeviceWatcher> DeviceWatcher::system()
{
    if (sim::SimBus::instance().active())
        return std::make_unique<SimWatcher>();
    return std::make_unique<LibusbWatcher>();
}

} // namespace corvane::wdm
