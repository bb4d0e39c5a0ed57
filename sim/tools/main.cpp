// corvane-simcal: calibrates the simulated test set and writes the calibration file that Corvane
// opens on the simulated instrument. The board is the one CORVANE_SIM describes (its device is
// replaced by each standard in turn; its options, such as errors=<seed>, are what is calibrated),
// or an ideal test set when CORVANE_SIM is unset.
//
//     corvane-simcal <file.cal>

#include "platform/base/Log.h"
#include "sim/tools/SimulatedCalibration.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        corvane::logMessage("simcal", "usage: corvane-simcal <file.cal>");
        return 2;
    }
    // The simulated bus plugs what CORVANE_SIM describes on its first use.
    ::setenv("CORVANE_SIM", "load", 0);
    corvane::sim::SimulatedCalibration calibration;
    std::string error;
    if (!calibration.Run(argv[1], &error)) {
        corvane::logMessage("simcal", "%s", error.c_str());
        return 1;
    }
    corvane::logMessage("simcal", "calibrated %g-%g MHz in %d steps: %s", calibration.start / 1e6,
                        calibration.stop / 1e6, calibration.steps, argv[1]);
    return 0;
}
