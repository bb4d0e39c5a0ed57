#pragma once
// Non-paged pool: tagged allocations that may fail, with a count of the blocks outstanding per tag.
// The system pool serves the daemon; tests give a driver a pool that refuses chosen allocations.
// Any thread (the counts are locked); a block is freed to the pool that gave it.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

namespace corvane::wdm {

// A pool tag is four characters, stored as a little-endian 32-bit value ("Wdm " is 0x206D6457).
inline constexpr uint32_t poolTag(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

class PoolAllocator {
public:
    virtual ~PoolAllocator() = default;
    // Null when the pool cannot serve the request.
    void* allocate(size_t size, uint32_t tag);
    void free(void* block);
    // Blocks of `tag` (or of every tag, with 0) given out and not yet freed.
    size_t outstanding(uint32_t tag = 0) const;

    // The process's pool: never refuses while the heap serves.
    static PoolAllocator& system();

protected:
    // Asked before each allocation: false refuses it (a test pool's fault plan).
    virtual bool admit(size_t size, uint32_t tag) = 0;

private:
    mutable std::mutex m_mutex;
    std::map<void*, uint32_t> m_blocks;
};

template <class T>
struct PoolDelete {
    PoolAllocator* pool = nullptr;
    void operator()(T* object) const
    {
        object->~T();
        pool->free(object);
    }
};

// An object in pool memory, freed to its pool when the pointer goes out of scope.
template <class T>
using PoolPtr = std::unique_ptr<T, PoolDelete<T>>;

// Constructs a T in a block of `tag`; null when the pool refuses.
template <class T, class... Args>
PoolPtr<T> poolNew(PoolAllocator& pool, uint32_t tag, Args&&... args)
{
    void* block = pool.allocate(sizeof(T), tag);
    if (!block)
        return PoolPtr<T>(nullptr, PoolDelete<T>{&pool});
    return PoolPtr<T>(new (block) T(std::forward<Args>(args)...), PoolDelete<T>{&pool});
}

} // namespace corvane::wdm
