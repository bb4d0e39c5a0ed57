#include "tests/platform/parport/FaultPortBackend.h"

namespace corvane::testing {

// Counts one access; false when the port has gone.
bool FaultPortBackend::count()
{
    ++m_accesses;
    if (m_remaining < 0)
        return true;
    if (m_remaining == 0)
        return false;
    --m_remaining;
    return true;
}

bool FaultPortBackend::pause()
{
    if (m_goneAtPause.exchange(false))
        m_remaining = 0;
    return m_inner->pause();
}

bool FaultPortBackend::write(uint32_t address, uint8_t value)
{
    if (!count())
        return false;
    return m_inner->write(address, value);
}

bool FaultPortBackend::read(uint32_t address, uint8_t* value)
{
    if (!count()) {
        *value = 0xFF;
        return false;
    }
    const bool ok = m_inner->read(address, value);
    // The status register is the one at an odd address of a printer port's three (base+1).
    if (ok && m_status >= 0 && (address & 3u) == 1u)
        *value = uint8_t(m_status);
    return ok;
}

} // namespace corvane::testing
