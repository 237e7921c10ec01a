// Objects handed over for release: destroyed off the caller's thread, in order, and all
// of them by the time the wait returns.
#include "platform/BackgroundRelease.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Released {
    int number;
    std::mutex &mutex;
    std::vector<std::pair<int, std::thread::id>> &log;
    ~Released()
    {
        std::lock_guard lock(mutex);
        log.emplace_back(number, std::this_thread::get_id());
    }
};

TEST(BackgroundRelease, DestroysInOrderOffTheCallersThreadBeforeTheWaitReturns)
{
    std::mutex mutex;
    std::vector<std::pair<int, std::thread::id>> log;
    for (int round = 0; round < 2; ++round) {     // the worker serves again after a wait
        for (int i = 0; i < 50; ++i)
            ReleaseInBackground(std::make_unique<Released>(round * 50 + i, mutex, log));
        WaitForBackgroundReleases();
        std::lock_guard lock(mutex);
        ASSERT_EQ(log.size(), size_t(50 * (round + 1)));
    }
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].first, int(i));
        EXPECT_NE(log[i].second, std::this_thread::get_id());
    }
    ReleaseInBackground(nullptr);   // nothing to release is no error
    WaitForBackgroundReleases();
}

}  // namespace
