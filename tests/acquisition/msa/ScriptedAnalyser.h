/*
 * Puts a transport whose answers are written in advance behind the analyser link. While a
 * UseScriptedAnalyser lives, its opener hands out ScriptedAnalysers that all share its one state.
 * A test can therefore queue replies and look at the written packets while the link owns the
 * transport. The shared pointers keep that state alive for a transport that outlasts the plug.
 */
#pragma once
// A scripted analyser behind MSADevice: records every packet written, answers each read from a
// queue of replies (an empty queue answers "no readings"), and fails on request.

#include "platform/spanlink/MsaTransport.h"
#include "platform/spanlink/msa_protocol.h"

#include <deque>
#include <memory>
#include <vector>

namespace corvane::testing {

struct ScriptedAnalyserState {
    std::vector<std::vector<uint8_t>> written;
    std::deque<std::vector<uint8_t>> replies;
    int writesLeft = -1; // -1 never fails
    bool readFails = false;
    int reads = 0;

    static std::vector<uint8_t> readings(uint32_t first, uint32_t second)
    {
        std::vector<uint8_t> r(MSA_REPLY_LEN, 0);
        r[MSA_REPLY_HAS_READINGS] = 1;
        // Lowest byte first: 30000 is 0x7530 and goes out as 30 75 00 00.
        for (int i = 0; i < 4; ++i) {
            r[size_t(MSA_REPLY_FIRST + i)] = uint8_t(first >> (8 * i));
            r[size_t(MSA_REPLY_SECOND + i)] = uint8_t(second >> (8 * i));
        }
        return r;
    }
};

class ScriptedAnalyser final : public spanlink::MsaTransport {
public:
    explicit ScriptedAnalyser(std::shared_ptr<ScriptedAnalyserState> state) : m_s(std::move(state)) {}
    bool write(const uint8_t* data, int length) override
    {
        // A refused packet is not recorded, so written holds only what went through.
        if (m_s->writesLeft == 0)
            return false;
        if (m_s->writesLeft > 0)
            --m_s->writesLeft;
        m_s->written.emplace_back(data, data + length);
        return true;
    }
    int read(uint8_t* data, int capacity) override
    {
        // Failed reads count too.
        ++m_s->reads;
        if (m_s->readFails)
            return -1;
        std::vector<uint8_t> r(MSA_REPLY_LEN, 0);
        if (!m_s->replies.empty()) {
            r = m_s->replies.front();
            m_s->replies.pop_front();
        }
        // What does not fit into the caller's buffer is lost, as the reply has already left the
        // queue.
        const int n = std::min<int>(capacity, int(r.size()));
        std::copy(r.begin(), r.begin() + n, data);
        return n;
    }
    uint16_t bcdDevice() const override { return 0x1925; }
    uint16_t productId() const override { return 0x1012; }

private:
    std::shared_ptr<ScriptedAnalyserState> m_s;
};

// Plugs a scripted analyser in for the life of the object.
class UseScriptedAnalyser {
public:
    UseScriptedAnalyser() : state(std::make_shared<ScriptedAnalyserState>())
    {
        spanlink::SetMsaTransportOpener([s = state] { return std::make_unique<ScriptedAnalyser>(s); });
    }
    // The opener is global, so it is emptied here to keep later tests from getting this analyser.
    ~UseScriptedAnalyser() { spanlink::SetMsaTransportOpener({}); }
    std::shared_ptr<ScriptedAnalyserState> state;
};

} // namespace corvane::testing
