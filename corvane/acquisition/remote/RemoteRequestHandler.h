#pragma once
// The serving side's answer to one request frame: the command executed on the serving document's
// hardware facade, its results encoded as the reply. UI thread (the server's notifications).

#include "corvane/acquisition/remote/RemoteFrame.h"

#include <optional>

namespace corvane {

class CDevice;

// `frame` is a complete frame found by ScanFrame (`scan`). The reply to send, or nothing for a
// marker that is not a request.
std::optional<Bytes> AnswerRemoteFrame(CDevice& device, ByteView frame, const FrameScan& scan);

} // namespace corvane
