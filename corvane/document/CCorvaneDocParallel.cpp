// The document's parallel-port link: made with the "Parallel Driver" choice when a scan on the
// parallel port first needs it, kept until the document goes. UI thread.

#include "corvane/document/CCorvaneDoc.h"

#include <new>

namespace corvane {

bool CCorvaneDoc::CreateParallelPort()
{
    if (m_parallelPort)
        return true;
    m_parallelPort.reset(new (std::nothrow) CParallelPort(parallelDriver));
    if (!m_parallelPort)
        return false;
    // A missing driver leaves a link whose writes do nothing; the user is told once, here.
    if (const int message = m_parallelPort->ConstructionMessage())
        ShowMessage(message);
    return true;
}

void CCorvaneDoc::ReleaseParallelPort() { m_parallelPort.reset(); }

} // namespace corvane
