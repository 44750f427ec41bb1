// The unit tests' global operator new and delete: malloc and free, with the
// bytes each thread asks for counted (see allocatedbytes.h).
#include "tests/support/allocatedbytes.h"

#include <cstdlib>
#include <new>

namespace
{
// Constant-initialised, so reading it needs no thread-local set-up even
// from the first allocation of a thread.
thread_local unsigned long long t_allocated = 0;

// The size asked for is counted, then at least one byte is allocated, because malloc(0) may return
// null, which operator new would take as failure.
void* Allocate(std::size_t size)
{
    t_allocated += size;
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t align)
{
    // The count is the requested size, not the rounded one.
    t_allocated += size;
    const std::size_t alignment = static_cast<std::size_t>(align);
    // aligned_alloc wants a multiple of the alignment.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    // For example, 20 bytes at alignment 16 round to 32. A request of 0 rounds to 0, so one whole
    // alignment is asked for instead.
    return std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
}
} // namespace

// The count is per thread, so work on other threads does not disturb a measurement and no locking
// is needed.
unsigned long long allocatedbytes::SoFar() { return t_allocated; }

// A null from malloc becomes std::bad_alloc, while the nothrow forms below return the null.
void* operator new(std::size_t size)
{
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}
// The array forms go through the scalar ones, so each request is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align)
{
    if (void* p = AllocateAligned(size, align))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return AllocateAligned(size, align);
}

// Every delete form ends in free, which releases both malloc and aligned_alloc blocks, so the size
// and alignment arguments go unused.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
