#pragma once
// The one simulated instrument of a kind plugged into the simulated PC: on first use the one that
// CORVANE_SIM describes (the maker decides from the description, or declines), then whatever a test
// plugs or unplugs. Thread-safe; one static slot per kind, in the library that owns that kind.

#include "sim/board/SimulatedBoard.h"

#include <cstdlib>
#include <memory>
#include <mutex>

namespace corvane::sim {

template <class T> class PluggedSlot {
public:
    // `fromEnvironment` makes the instrument a parsed CORVANE_SIM describes, or returns null.
    using Maker = std::shared_ptr<T> (*)(const SimDescription&);
    explicit PluggedSlot(Maker fromEnvironment) : m_make(fromEnvironment) {}

    std::shared_ptr<T> get()
    {
        std::lock_guard lock(m_mutex);
        if (!m_environmentRead) {
            m_environmentRead = true;
            const char* text = std::getenv("CORVANE_SIM");
            SimDescription description;
            std::string error;
            if (text != nullptr && parseSimDescription(text, &description, &error))
                m_plugged = m_make(description);
        }
        return m_plugged;
    }
    void plug(std::shared_ptr<T> instrument)
    {
        std::lock_guard lock(m_mutex);
        m_environmentRead = true;
        m_plugged = std::move(instrument);
    }
    // True when CORVANE_SIM is set or an instrument is plugged: its layer then uses the slot.
    bool active()
    {
        if (std::getenv("CORVANE_SIM") != nullptr)
            return true;
        std::lock_guard lock(m_mutex);
        return m_plugged != nullptr;
    }

private:
    Maker m_make;
    std::mutex m_mutex;
    bool m_environmentRead = false;
    std::shared_ptr<T> m_plugged;
};

} // namespace corvane::sim
