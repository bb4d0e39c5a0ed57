#include "platform/wdm/Pool.h"

#include "platform/base/Log.h"

#include <cstdlib>

namespace corvane::wdm {

namespace {

class SystemPool final : public PoolAllocator {
protected:
    bool admit(size_t, uint32_t) override { return true; }
};

} // namespace

void* PoolAllocator::allocate(size_t size, uint32_t tag)
{
    if (!admit(size, tag))
        return nullptr;
    // operator new's alignment serves every object the layer places in pool memory.
    void* block = ::operator new(size, std::nothrow);
    if (!block)
        return nullptr;
    std::lock_guard lock(m_mutex);
    m_blocks.emplace(block, tag);
    return block;
}

void PoolAllocator::free(void* block)
{
    if (!block)
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_blocks.erase(block) == 0) {
            // Freeing a block this pool never gave is a driver bug that would corrupt the heap.
            logMessage("wdm", "pool: free of a block %p that this pool did not give", block);
            std::abort();
        }
    }
    ::operator delete(block);
}

size_t PoolAllocator::outstanding(uint32_t tag) const
{
    std::lock_guard lock(m_mutex);
    if (tag == 0)
        return m_blocks.size();
    size_t n = 0;
    for (const auto& [block, blockTag] : m_blocks)
        n += blockTag == tag;
    return n;
}

PoolAllocator& PoolAllocator::system()
{
    static SystemPool pool;
    return pool;
}

} // namespace corvane::wdm
