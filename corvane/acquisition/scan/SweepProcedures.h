#pragma once
// The one seam through which a starter picks the thread procedure of a measurement: by interface
// type (USB, TCP client and plug-in; parallel port) or the analyser mode. A null entry starts no
// thread. Plain values; the document keeps one copy.

#include <cstdint>

namespace corvane {

struct ScanRequest;

// Runs one measurement on its own thread with the starter's block; returns the thread's exit code.
using SweepThreadProcedure = int (*)(ScanRequest* request);

struct SweepProcedures {
    SweepThreadProcedure usb = nullptr;      // SweepThreadProc: interface types 1, 3 and 4
    SweepThreadProcedure parallel = nullptr; // ParallelSweepThreadProc: interface type 2
    SweepThreadProcedure msa = nullptr;      // MsaSweepThreadProc: the spectrum analyser on USB
};

// The procedures this build has; each sweep thread's library fills its entry here.
SweepProcedures DefaultSweepProcedures();

} // namespace corvane
