#pragma once
// The spectrum analyser's sweep thread: programs the analyser's PLLs and DDS chips through the
// request's CMsaLink, reads its log and phase detectors point by point into the first destination
// array and posts the request's ids. Runs on the sweep thread; the request belongs to the starter.

namespace corvane {

struct ScanRequest;

int MsaSweepThreadProc(ScanRequest* request);

} // namespace corvane
