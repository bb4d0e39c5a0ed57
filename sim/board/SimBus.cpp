/*
 * Keeps the process-wide list of simulated boards and parses the text that describes them. A
 * description goes through parseSimDescription into a SimDescription; plug builds the boards it
 * asks for, gives their firmware time to start, and only then appends them to the shared state
 * under its mutex. Unplugging works the other way round: boards leave the list under the lock, and
 * their chips are told afterwards, outside it. The state sits in a function-local static and not
 * in SimBus, whose methods all work on that one list.
 */
#include "sim/board/SimBus.h"

#include "platform/base/Cfmt.h"
#include "platform/base/Log.h"
#include "sim/board/SimulatedBoard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace corvane::sim {

namespace {

constexpr int kMaxBoards = 16;
constexpr int kMaxHarmonic = 8; // the harmonic word's three bits: harmonic - 1

struct BusState {
    std::mutex mutex;
    std::vector<std::shared_ptr<SimulatedBoard>> boards;
    // This flag and the next are set but never cleared, so active() stays true after unplugAll has
    // emptied the list.
    bool plugged = false;
    bool fromEnvironment = false;
};

BusState& state()
{
    static BusState s;
    return s;
}

// Keeps empty pieces and returns at least one: "a,,b" gives "a", "" and "b". parseSimDescription
// relies on this when it reads parts[0] unchecked. The views point into `text`, which must outlive
// them.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos)
            return parts;
        from = at + 1;
    }
}

} // namespace

// Fills a local SimDescription and copies it out at the very end, so a refused text leaves
// `*description` untouched. Either pointer may be null. Options apply from left to right and a
// later one wins: "errors=5,ideal" ends with errors off, "ideal,errors=5" with errors on and seed
// 5.
bool parseSimDescription(std::string_view text, SimDescription* description, std::string* error)
{
    auto refuse = [error](const std::string& message) {
        if (error)
            *error = "CORVANE_SIM: " + message;
        return false;
    };
    const std::vector<std::string_view> parts = split(text, ',');
    SimDescription d;
    std::string deviceError;
    if (!DeviceUnderTest::parse(parts[0], &d.device, &deviceError))
        return refuse(deviceError);
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string_view option = parts[i];
        const size_t eq = option.find('=');
        // Without '=', eq is npos and the whole option becomes the name; hasValue then tells
        // "noise" from "noise=".
        const std::string_view name = option.substr(0, eq);
        const std::string_view value = eq == std::string_view::npos ? std::string_view() : option.substr(eq + 1);
        const bool hasValue = eq != std::string_view::npos;
        if (name == "ideal" && !hasValue) {
            d.errors = false;
        } else if (name == "boot" && !hasValue) {
            d.boot = true;
        } else if (name == "errors" && hasValue) {
            const auto seed = parseInteger(value);
            // Checked before the cast below, which would turn -1 into a huge unsigned seed.
            if (!seed || *seed < 0)
                return refuse(cfmt("bad seed in \"%.*s\"", int(option.size()), option.data()));
            d.errors = true;
            d.errorSeed = uint64_t(*seed);
        } else if (name == "noise" && hasValue) {
            const auto sigma = parseDouble(value);
            // A NaN is not less than 0, so the range test alone would let it through.
            if (!sigma || !std::isfinite(*sigma) || *sigma < 0)
                return refuse(cfmt("bad sigma in \"%.*s\"", int(option.size()), option.data()));
            d.noiseSigma = *sigma;
        } else if (name == "harmonic" && hasValue) {
            const auto k = parseInteger(value);
            if (!k || *k < 1 || *k > kMaxHarmonic)
                return refuse(cfmt("\"%.*s\": harmonic from 1 to %d", int(option.size()), option.data(), kMaxHarmonic));
            d.harmonic = int(*k);
        } else if (name == "boards" && hasValue) {
            const auto n = parseInteger(value);
            if (!n || *n < 1 || *n > kMaxBoards)
                return refuse(cfmt("\"%.*s\": from 1 to %d boards", int(option.size()), option.data(), kMaxBoards));
            d.boards = int(*n);
        } else if (name == "analyser" && !hasValue) {
            d.analyser = true;
        } else if (name == "tone" && hasValue) {
            const size_t colon = value.find(':');
            const auto hz = parseDouble(value.substr(0, colon));
            // A value without a colon leaves dbm empty and is refused below; "1000000:-30" gives 1
            // MHz at -30 dBm.
            const auto dbm = colon == std::string_view::npos ? std::nullopt : parseDouble(value.substr(colon + 1));
            if (!hz || !dbm || !std::isfinite(*hz) || *hz <= 0 || !std::isfinite(*dbm) || *dbm < -150 || *dbm > 20)
                return refuse(cfmt("\"%.*s\": tone=<Hz>:<dBm>, dBm from -150 to 20", int(option.size()), option.data()));
            // A tone switches the analyser on by itself, without the separate option.
            d.analyser = true;
            d.toneHz = *hz;
            d.toneDbm = *dbm;
        } else {
            return refuse(cfmt("unknown option \"%.*s\" (ideal, errors=<seed>, noise=<sigma>, harmonic=<k>, boards=<n>, boot, analyser, tone=<Hz>:<dBm>)",
                               int(option.size()), option.data()));
        }
    }
    if (description)
        *description = d;
    return true;
}

SimBus& SimBus::instance()
{
    static SimBus bus;
    static std::once_flag once;
    // Concurrent first callers wait here until the environment's boards are on the bus. The lambda
    // uses `bus` directly, because calling instance() from inside would enter the same once_flag
    // again and never return.
    std::call_once(once, [] {
        const char* env = std::getenv("CORVANE_SIM");
        if (!env)
            return;
        // Set before the text is parsed, so active() is true even when the description is refused
        // and no board is plugged in.
        state().fromEnvironment = true;
        std::string error;
        if (!bus.plug(env, &error))
            logMessage("simbus", "%s", error.c_str());
    });
    return bus;
}

bool SimBus::plug(const std::string& description, std::string* error)
{
    SimDescription d;
    if (!parseSimDescription(description, &d, error))
        return false;
    // Boards are built and waited for before the lock is taken; otherwise chips(), boards() and
    // active() would block for as long as the firmware needs to start.
    std::vector<std::shared_ptr<SimulatedBoard>> added;
    for (int i = 0; i < d.boards; ++i) {
        auto board = std::make_shared<SimulatedBoard>(d);
        // The result is ignored: a board whose firmware is late, or one with the boot option, for
        // which this returns false at once, is plugged in all the same.
        board->waitForFirmware();
        added.push_back(std::move(board));
    }
    BusState& s = state();
    std::lock_guard lock(s.mutex);
    s.plugged = true;
    s.boards.insert(s.boards.end(), added.begin(), added.end());
    return true;
}

void SimBus::unplug(const std::shared_ptr<Fx2Chip>& chip)
{
    BusState& s = state();
    // This reference keeps the board alive past the erase, so that its chip is unplugged, and the
    // board destroyed if nobody else holds it, without the bus mutex held.
    std::shared_ptr<SimulatedBoard> removed;
    {
        std::lock_guard lock(s.mutex);
        auto it = std::find_if(s.boards.begin(), s.boards.end(), [&](const auto& b) { return b->chip() == chip; });
        if (it == s.boards.end())
            return;
        removed = *it;
        s.boards.erase(it);
    }
    removed->chip()->unplug();
}

void SimBus::unplugAll()
{
    BusState& s = state();
    std::vector<std::shared_ptr<SimulatedBoard>> removed;
    {
        std::lock_guard lock(s.mutex);
        // Empties the list in one step, so a board plugged in after this lock is released stays on
        // the bus.
        removed.swap(s.boards);
    }
    for (const auto& board : removed)
        board->chip()->unplug();
}

std::vector<std::shared_ptr<Fx2Chip>> SimBus::chips() const
{
    BusState& s = state();
    std::lock_guard lock(s.mutex);
    std::vector<std::shared_ptr<Fx2Chip>> out;
    for (const auto& board : s.boards)
        out.push_back(board->chip());
    return out;
}

std::vector<std::shared_ptr<SimulatedBoard>> SimBus::boards() const
{
    BusState& s = state();
    std::lock_guard lock(s.mutex);
    // The copied list shares ownership, so a board that a caller holds outlives its unplugging.
    return s.boards;
}

bool SimBus::active() const
{
    BusState& s = state();
    std::lock_guard lock(s.mutex);
    return s.fromEnvironment || s.plugged;
}

} // namespace corvane::sim
