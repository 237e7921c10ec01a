#pragma once

#include "script/ScriptEngine.h"

#include <chrono>

// A script host for fuzzing: every dialog answers at once, and a run is stopped after a
// second or 20,000 statement checks, so that an endless loop is no hang.
struct BoundedScriptHost : kalmio::script::ScriptHost {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    long checks = 0;
    int msgBox(const std::u16string &, int, const std::u16string &) override { return 6; }
    std::u16string inputBox(const std::u16string &, const std::u16string &, const std::u16string &d) override
    {
        return d;
    }
    bool stopRequested() override
    {
        return ++checks > 20000 || std::chrono::steady_clock::now() - start > std::chrono::seconds(1);
    }
};

// Value limits small enough that a run's memory stays far below the fuzzer's.
inline kalmio::script::ScriptLimits BoundedScriptLimits()
{
    kalmio::script::ScriptLimits limits;
    limits.maxStringLength = 1 << 16;
    limits.maxArrayElements = 1 << 12;
    limits.maxTotalBytes = 64 << 20;
    return limits;
}
