/*
 * Prepares the process for the tests that need Qt, through a global environment that GoogleTest
 * sets up before the first test and tears down after the last. SetUp makes a temporary home,
 * points the settings and data variables into it, creates the application, starts a session bus
 * and appends the watchdog. The folder functions at the end build their paths from the same home,
 * so they can be called only between SetUp and TearDown.
 */
#include "QtTestEnvironment.h"

#include "app/KalmioApp.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

QTemporaryDir *g_home = nullptr;

// A session bus of this test program's own. Every program instance registers on the
// session bus and asks the others whether they show a file; tests running side by side
// on one bus would answer each other's questions in the middle of their own steps.
class PrivateSessionBus
{
public:
    PrivateSessionBus()
    {
        m_daemon.setProgram(QStringLiteral("dbus-daemon"));
        // With nofork the daemon stays the direct child of this process, so that terminate and the
        // death signal reach it. Its address comes on standard output, where the constructor reads
        // it.
        m_daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        m_daemon.setStandardErrorFile(QProcess::nullDevice());
        // The daemon goes with the test, however the test ends.
        m_daemon.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_daemon.start();
        // Each wait lasts at most 10 seconds. If the daemon does not start or prints nothing, the
        // address variable keeps the value it had.
        if (m_daemon.waitForStarted(10000) && m_daemon.waitForReadyRead(10000))
        {
            const QByteArray address = m_daemon.readLine().trimmed();
            if (!address.isEmpty())
                setenv("DBUS_SESSION_BUS_ADDRESS", address.constData(), 1);
        }
    }
    ~PrivateSessionBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished(3000);
    }

private:
    QProcess m_daemon;
};

// A test that waits on something that never comes (a box nobody clicks) would hold the
// run until ctest's timeout, and end without a word of where it waited. Past the limit,
// the watchdog prints every thread's stack and ends the test.
class Watchdog : public ::testing::EmptyTestEventListener
{
public:
    Watchdog() : m_thread([this] { Watch(); }) {}
    ~Watchdog() override
    {
        {
            // The flag is set under the mutex so that Watch cannot miss it between its check and
            // its wait. The lock ends before the join, because Watch needs the mutex to return.
            std::lock_guard lock(m_mutex);
            m_bQuit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void OnTestStart(const ::testing::TestInfo &test) override
    {
        std::lock_guard lock(m_mutex);
        m_strTest = std::string(test.test_suite_name()) + "." + test.name();
        m_deadline = std::chrono::steady_clock::now() + Limit();
        m_bRunning = true;
        // Wakes Watch from the wait without a limit, or from one with the deadline of an earlier
        // test, so that it takes up the new deadline.
        m_wake.notify_all();
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        std::lock_guard lock(m_mutex);
        m_bRunning = false;
    }

private:
    // atoi gives 0 for text that is not a number, so an unset variable, "abc" and "-5" all lead to
    // 300 seconds, while "60" gives 60.
    static std::chrono::seconds Limit()
    {
        const char *text = std::getenv("KALMIO_TEST_WATCHDOG_SECONDS");
        const int seconds = text ? std::atoi(text) : 0;
        return std::chrono::seconds(seconds > 0 ? seconds : 300);
    }
    void Watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_bQuit)
        {
            if (!m_bRunning)
            {
                m_wake.wait(lock);
                continue;
            }
            // A timeout alone proves nothing: while Watch waits to get the mutex back, the test
            // may have ended and another one begun with a later deadline. Both are therefore
            // checked again under the lock, and if either fails the loop goes on.
            if (m_wake.wait_until(lock, m_deadline) == std::cv_status::timeout && m_bRunning &&
                std::chrono::steady_clock::now() >= m_deadline)
            {
                std::fprintf(stderr, "\n%s still runs after %lld s; where its threads wait:\n", m_strTest.c_str(),
                             static_cast<long long>(Limit().count()));
                std::fflush(stderr);
                // Where the kernel restricts tracing to a process's own ancestors, gdb could not
                // attach, being a child of this process.
                prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);
                const std::string command = "gdb -q -batch -p " + std::to_string(getpid()) +
                                            " -ex 'thread apply all bt' 1>&2 2>/dev/null || echo '(gdb is not installed)' 1>&2";
                [[maybe_unused]] const int status = std::system(command.c_str());
                std::abort();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::string m_strTest;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_bRunning = false;
    bool m_bQuit = false;
    // Declared last, so the mutex, the condition and the flags exist before the thread starts to
    // use them.
    std::thread m_thread;
};

class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        g_home = new QTemporaryDir;
        setenv("XDG_CONFIG_HOME", (g_home->path() + QStringLiteral("/config")).toUtf8().constData(), 1);
        setenv("XDG_DATA_HOME", (g_home->path() + QStringLiteral("/data")).toUtf8().constData(), 1);
        // The 0 keeps a platform that was already set outside, for instance to watch a test on the
        // screen.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // QApplication keeps references to argc and argv, so they must live as long as it does;
        // hence static.
        static int argc = 1;
        static char name[] = "test_app";
        static char *argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        CKalmioApp::SetProgramFolder(QStringLiteral(KALMIO_PROGRAM_DIR));
        m_bus = new PrivateSessionBus;
        ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
    }
    void TearDown() override
    {
        // The application goes first, while its bus and folders are still there.
        delete m_app;
        delete m_bus;
        delete g_home;
    }

private:
    QApplication *m_app = nullptr;
    PrivateSessionBus *m_bus = nullptr;
};

// The variable exists for its initializer, which registers the environment before main runs.
// GoogleTest owns the object and deletes it.
[[maybe_unused]] ::testing::Environment *const g_environment = ::testing::AddGlobalTestEnvironment(new Environment);

} // namespace

QString QtTestEnvironment::DataHome() { return g_home->path() + QStringLiteral("/data"); }
QString QtTestEnvironment::ConfigHome() { return g_home->path() + QStringLiteral("/config"); }

// The copy is named by the file name alone and made on the first call. Later calls return the same
// file, including what a test has saved in it.
QString QtTestEnvironment::OwnCopyOf(const QString &path)
{
    const QString copy = g_home->path() + QStringLiteral("/") + QFileInfo(path).fileName();
    if (!QFileInfo::exists(copy))
        QFile::copy(path, copy);
    return copy;
}
