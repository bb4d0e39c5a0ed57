// The server's request handler on arbitrary bytes from the network: every frame the scanner finds
// is answered on the facade, its USB route on an emulated board running the real firmware (so the
// requests' values drive the board), or no route when the first byte is odd. A reply is one frame.
#include "corvane/acquisition/device/CDevice.h"
#include "corvane/acquisition/remote/RemoteFrame.h"
#include "corvane/acquisition/remote/RemoteRequestHandler.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

corvane::CDevice& boardDevice()
{
    static corvane::CDevice* device = [] {
        ::setenv("CORVANE_SIM", "through", 1);
        auto* d = new corvane::CDevice("", 0);
        if (d->SetMode(corvane::kDeviceUsb) != 1)
            std::abort();
        return d;
    }();
    return *device;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace corvane;
    if (size == 0)
        return 0;
    static CDevice noRoute("", 0);
    CDevice& device = (data[0] & 1) ? noRoute : boardDevice();
    FrameBuffer buffer;
    const ByteView input(data + 1, size - 1);
    for (size_t at = 0; at < input.size();) {
        const size_t n = std::min(input.size() - at, size_t(512)); // the server's receive chunk
        buffer.Append(input.subspan(at, n));
        at += n;
        for (;;) {
            const FrameScan scan = ScanFrame(buffer.View());
            if (scan.kind == FrameScan::kNeedMore)
                break;
            if (scan.kind == FrameScan::kFrame) {
                if (const auto reply = AnswerRemoteFrame(device, buffer.View().first(scan.size), scan)) {
                    const FrameScan back = ScanFrame(*reply);
                    if (back.kind != FrameScan::kFrame || back.size != reply->size())
                        std::abort();
                }
            }
            buffer.Consume(scan.size);
        }
    }
    return 0;
}
