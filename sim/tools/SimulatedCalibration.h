#pragma once
// A calibration of the simulated test set: the document's own Calibrate procedure run headless on
// the emulated boards of the simulated bus, each board's device swapped to the standard each prompt
// asks for, as a user connects it. Main thread; one per run, owned by the caller.

#include <string>
#include <string_view>

namespace corvane::sim {

class SimulatedCalibration {
public:
    // The plan covers every plan of the document's default frequency limits (50 kHz - 60 MHz) and
    // its harmonic multiples; 2000 steps (the document's largest) of 100 kHz keep the mapping of an
    // error box's delay onto a finer scan exact to better than 1e-6.
    double start = 50e3;  // Hz
    double stop = 200e6;  // Hz
    int steps = 2000;

    // Calibrates (reflection response and one-port with open, short and load, transmission response
    // with the through and isolation) and writes the calibration file `file` through the document. The profile is a temporary one, so the user's
    // settings stay as they are. False with a message in `error`.
    bool Run(const std::string& file, std::string* error);

    // Connects `device` (a CORVANE_SIM device) to every emulated board in place of the one there.
    static bool Connect(std::string_view device, std::string* error);
};

} // namespace corvane::sim
