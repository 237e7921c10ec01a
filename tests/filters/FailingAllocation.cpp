#include "FailingAllocation.h"

#include <cstdlib>
#include <limits>
#include <new>

namespace {

size_t g_failFrom = std::numeric_limits<size_t>::max();

void *Allocate(size_t bytes) {
    if (bytes >= g_failFrom)
        throw std::bad_alloc();
    if (void *p = std::malloc(bytes ? bytes : 1))
        return p;
    throw std::bad_alloc();
}

}  // namespace

CFailingAllocation::CFailingAllocation(size_t bytes) { g_failFrom = bytes; }

CFailingAllocation::~CFailingAllocation() { g_failFrom = std::numeric_limits<size_t>::max(); }

// Every form that pairs with the replaced operator delete is replaced, so that memory never
// crosses between this allocator and the sanitizer's own new and delete.
void *operator new(size_t bytes) { return Allocate(bytes); }
void *operator new[](size_t bytes) { return Allocate(bytes); }
void *operator new(size_t bytes, const std::nothrow_t &) noexcept {
    try {
        return Allocate(bytes);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}
void *operator new[](size_t bytes, const std::nothrow_t &tag) noexcept {
    return operator new(bytes, tag);
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }
void operator delete[](void *p, size_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }
