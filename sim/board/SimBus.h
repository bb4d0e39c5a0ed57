#pragma once
// The simulated USB bus: the emulated boards that are plugged in, each an FX2 chip wired to its RF
// models and device under test. Process-wide; thread-safe. On first use it plugs in the boards that
// the environment variable CORVANE_SIM describes (none when it is unset).

#include "sim/fx2/Fx2Chip.h"

#include <memory>
#include <string>
#include <vector>

namespace corvane::sim {

class SimulatedBoard; // chip + RF models + device under test (sim/board/SimulatedBoard.h)

class SimBus {
public:
    static SimBus& instance();

    // Plugs boards described in the CORVANE_SIM syntax (`<device>[,<option>...]`); false with a
    // message when the description does not parse, and nothing is plugged in.
    bool plug(const std::string& description, std::string* error = nullptr);
    // Unplugs one board (its chip answers kUsbNoDevice from then on) or all.
    void unplug(const std::shared_ptr<Fx2Chip>& chip);
    void unplugAll();
    // The chips on the bus, attached or re-enumerating, in plug order.
    std::vector<std::shared_ptr<Fx2Chip>> chips() const;
    std::vector<std::shared_ptr<SimulatedBoard>> boards() const;
    // True when CORVANE_SIM is set or a board was plugged in: the USB layer then uses this bus.
    bool active() const;
};

} // namespace corvane::sim
