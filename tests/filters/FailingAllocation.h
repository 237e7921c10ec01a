#pragma once

#include <cstddef>

// While one of these lives, every operator new of this process (plug-ins included: their
// calls bind to the test program's replacement) that asks for at least `bytes` throws
// std::bad_alloc. Small allocations of the test framework go on working.
class CFailingAllocation {
public:
    explicit CFailingAllocation(size_t bytes);
    ~CFailingAllocation();
    CFailingAllocation(const CFailingAllocation &) = delete;
    CFailingAllocation &operator=(const CFailingAllocation &) = delete;
};
