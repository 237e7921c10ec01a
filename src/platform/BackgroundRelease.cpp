/*
 * Passes shared pointers to one worker thread, which drops them. The thread starts at the first
 * HandOver; Run then takes the whole queue as a batch, clears it without the lock and signals
 * m_idle. At exit the static CReleaser's destructor lets the worker empty the queue, joins it and
 * sets g_releaserGone, after which ReleaseInBackground leaves the object to go with its parameter.
 */
#include "platform/BackgroundRelease.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Set once the releaser is gone at exit: later hand-overs are destroyed in place.
std::atomic<bool> g_releaserGone = false;

class CReleaser {
public:
    ~CReleaser()
    {
        {
            // Set under the mutex so that the worker cannot miss it between testing its condition
            // and going to sleep.
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        if (m_worker.joinable())
            m_worker.join();
        g_releaserGone = true;
    }

    void HandOver(std::shared_ptr<void> object)
    {
        std::unique_lock lock(m_mutex);
        if (!m_worker.joinable() && !m_stopping) {
            try {
                m_worker = std::thread([this] { Run(); });
            } catch (const std::system_error &) {
                lock.unlock();
                return;     // object is destroyed here, on leaving
            }
        }
        m_pending.push_back(std::move(object));
        m_wake.notify_one();
    }

    void Wait()
    {
        std::unique_lock lock(m_mutex);
        // An empty queue is not enough: the batch Run has taken is out of m_pending while its
        // objects are still being destroyed.
        m_idle.wait(lock, [&] { return m_pending.empty() && !m_releasing; });
    }

private:
    void Run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopping || !m_pending.empty(); });
            // The queue is tested, not m_stopping, so that a stop with objects still queued
            // releases them first.
            if (m_pending.empty())
                return;
            std::deque<std::shared_ptr<void>> batch;
            batch.swap(m_pending);
            m_releasing = true;
            // Destructors run unlocked, so HandOver does not wait for a slow one.
            lock.unlock();
            batch.clear();
            lock.lock();
            m_releasing = false;
            m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;     // something to release, or the end
    std::condition_variable m_idle;     // nothing pending any more
    std::deque<std::shared_ptr<void>> m_pending;
    bool m_releasing = false;
    bool m_stopping = false;
    std::thread m_worker;
};

CReleaser &Releaser()
{
    static CReleaser releaser;
    return releaser;
}

}  // namespace

void ReleaseInBackground(std::shared_ptr<void> object)
{
    if (object && !g_releaserGone)
        Releaser().HandOver(std::move(object));
}

void WaitForBackgroundReleases()
{
    if (!g_releaserGone)
        Releaser().Wait();
}
