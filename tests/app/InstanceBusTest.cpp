/*
 * Checks CInstanceBus against a real D-Bus daemon, both with several bus objects inside this
 * process and with whole programs started as children. A test that needs a bus starts its own
 * daemon first, then hands its address to named connections or to the children's environment.
 * Objects in this process are read directly, while the children are watched and commanded through
 * a probe connection. The bus objects live in an inner scope, so they are gone before their
 * connections are dropped by name at the end.
 */
#include "app/InstanceBus.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>

namespace {

// A session bus of the test's own, so that instances of other tests running at the same
// time never see these ones.
class PrivateBus
{
public:
    // Blocks until the daemon has printed its address, for up to 5 seconds each for the start and
    // the first output. If either fails the address stays empty, which is why the tests assert on
    // it before anything else.
    PrivateBus()
    {
        m_daemon.setProgram(QStringLiteral("dbus-daemon"));
        // Without forking, the daemon stays this process's own child, so terminate() in the
        // destructor reaches it. The address goes to standard output, where the constructor reads
        // it as one line and trims the line end.
        m_daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        m_daemon.start();
        if (m_daemon.waitForStarted(5000) && m_daemon.waitForReadyRead(5000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished(3000);
    }
    const QString &Address() const { return m_address; }
    // Qt keeps connections by name for the whole process: asking again for a name still in use
    // returns the old connection, whatever the address. Each test must therefore give its names
    // back before another test uses them with a new daemon.
    QDBusConnection Connect(const QString &name) { return QDBusConnection::connectToBus(m_address, name); }

private:
    QProcess m_daemon;
    QString m_address;
};

// Polls the condition while running this thread's events, which is how queued signals, timers and
// bus messages get the chance to make it true. The condition is tried before the clock is looked
// at, so one that already holds returns true without processing any event.
bool WaitFor(const std::function<bool()> &condition, int milliseconds = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition())
    {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns early when nothing is pending, so the sleep keeps the loop from
        // spinning at full speed.
        QThread::msleep(10);
    }
    return true;
}

// Runs an instance's answers on a thread of its own, as another program answers while
// this one waits for it without running its event loop.
class PeerThread
{
public:
    // Must be called on the thread the peer lives on, since an object can be moved only from its
    // own thread. Declare it after the peer: it is then destroyed first, and the thread has
    // stopped before the peer goes away.
    explicit PeerThread(CInstanceBus &peer)
    {
        peer.moveToThread(&m_thread);
        m_thread.start();
    }
    // quit() takes effect when the slot in progress returns, so wait() also sits out an answer
    // that is still being given.
    ~PeerThread()
    {
        m_thread.quit();
        m_thread.wait();
    }

private:
    QThread m_thread;
};

} // namespace

TEST(InstanceBus, TheSecondInstanceFindsTheFirstAndQuitAllReachesBoth)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty());
    {
        // Each object has a connection of its own, so the daemon sees two clients although both
        // live in one process.
        CInstanceBus first(bus.Connect(QStringLiteral("first")), QStringLiteral("a"));
        CInstanceBus second(bus.Connect(QStringLiteral("second")), QStringLiteral("b"));
        ASSERT_TRUE(first.Connect());
        EXPECT_FALSE(first.AnotherInstanceExists());
        first.QueueForWellKnownName();
        ASSERT_TRUE(second.Connect());
        EXPECT_TRUE(second.AnotherInstanceExists());
        second.QueueForWellKnownName();
        EXPECT_FALSE(first.AnotherInstanceExists()) << "the owner does not count itself";
        // The list includes the asker itself, and the comparison fixes the order as well as the
        // content.
        EXPECT_EQ(first.InstanceNames(), (QStringList{first.OwnName(), second.OwnName()}));

        int firstQuits = 0, secondQuits = 0;
        QObject::connect(&first, &CInstanceBus::quitRequested, [&] { ++firstQuits; });
        QObject::connect(&second, &CInstanceBus::quitRequested, [&] { ++secondQuits; });
        second.CloseAllInstances();
        EXPECT_EQ(secondQuits, 0) << "this instance's request is queued too";
        // Tests for exactly one: a handler that had already run twice would never satisfy this,
        // and the wait would time out.
        EXPECT_TRUE(WaitFor([&] { return firstQuits == 1 && secondQuits == 1; }));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("first"));
    QDBusConnection::disconnectFromBus(QStringLiteral("second"));
}

// A connection object made from an unknown name is simply not connected, which stands in for a
// desktop without a session bus. Every question then gets the answer of a program that is alone.
TEST(InstanceBus, WithoutABusTheProgramRunsAlone)
{
    CInstanceBus alone(QDBusConnection(QStringLiteral("no such connection")), QStringLiteral("x"));
    EXPECT_FALSE(alone.Connect());
    EXPECT_FALSE(alone.AnotherInstanceExists());
    EXPECT_TRUE(alone.InstanceNames().isEmpty());
    int quits = 0;
    QObject::connect(&alone, &CInstanceBus::quitRequested, [&] { ++quits; });
    alone.CloseAllInstances();
    QCoreApplication::processEvents();
    EXPECT_EQ(quits, 1) << "quit-all still closes this instance";
}

TEST(InstanceBus, QuitAllFromEitherProgramClosesBoth)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty());
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The children find the private daemon through this variable. The offscreen platform lets them
    // run without a display, and the two XDG folders keep the user's own settings and data out of
    // the test.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    QDBusConnection probe = bus.Connect(QStringLiteral("probe"));
    const QString program = QStringLiteral(KALMIO_PROGRAM_DIR "/kalmio");

    // Each round starts a fresh pair on the same bus and sends the request to the first program,
    // then in the next round to the second. The exit checks at the end of a round also make sure
    // that the names are free again.
    for (int quitFrom : {0, 1})
    {
        std::unique_ptr<QProcess> instances[2];
        QString names[2];
        for (int i = 0; i < 2; ++i)
        {
            instances[i] = std::make_unique<QProcess>();
            instances[i]->setProcessEnvironment(environment);
            instances[i]->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            instances[i]->start(program, {});
            ASSERT_TRUE(instances[i]->waitForStarted(10000));
            // The name can be built only after the start, because it holds the process id: process
            // 4711 gets the ending ".Instance.p4711".
            names[i] = CInstanceBus::WellKnownName() + QStringLiteral(".Instance.p%1").arg(instances[i]->processId());
            // The second starts once the first holds the well-known name.
            ASSERT_TRUE(WaitFor([&] {
                // For the second program the well-known name is already held by the first, so this
                // wait rests on its own name alone and says nothing about its place in the queue.
                return probe.interface()->isServiceRegistered(names[i]).value() &&
                       probe.interface()->isServiceRegistered(CInstanceBus::WellKnownName()).value();
            })) << "instance " << i << " never came up";
        }
        QThread::msleep(200); // the second has queued for the name after showing its window
        for (int i = 0; i < 2; ++i)
        {
            QDBusInterface instance(names[i], CInstanceBus::ObjectPath(), QStringLiteral("org.kalmio.Kalmio.Instance"), probe);
            QDBusReply<bool> found = instance.call(QStringLiteral("FoundOtherInstance"));
            ASSERT_TRUE(found.isValid()) << found.error().message().toStdString();
            // The first program still answers false although the second is running by now: the
            // answer tells what was found at its start, not what is there at the time of asking.
            EXPECT_EQ(found.value(), i == 1) << "instance " << i;
        }
        QDBusInterface from(names[quitFrom], CInstanceBus::ObjectPath(), QStringLiteral("org.kalmio.Kalmio.Instance"), probe);
        // Sent without waiting for a reply, as the program asked is about to end.
        from.call(QDBus::NoBlock, QStringLiteral("QuitAll"));
        for (auto &instance : instances)
        {
            EXPECT_TRUE(instance->waitForFinished(20000));
            EXPECT_EQ(instance->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(instance->exitCode(), 0);
        }
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("probe"));
}

TEST(InstanceBus, AFileIsShownByTheInstanceThatHasItOpen)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty());
    {
        CInstanceBus first(bus.Connect(QStringLiteral("first")), QStringLiteral("a"));
        CInstanceBus second(bus.Connect(QStringLiteral("second")), QStringLiteral("b"));
        ASSERT_TRUE(first.Connect());
        ASSERT_TRUE(second.Connect());
        QByteArrayList asked;
        second.SetFileShower([&](const QByteArray &path) {
            asked.append(path);
            return path == "/fonts/a.ttf";
        });
        // Set on the asker so that a question sent back to itself shows as a failure instead of
        // passing unnoticed.
        first.SetFileShower([](const QByteArray &) {
            ADD_FAILURE() << "an instance asks only the others";
            return true;
        });
        // From here the second object's slots run on another thread. Left on this one, it could
        // not answer, because ShowFileInAnotherInstance blocks the thread that would have to run
        // its slot.
        PeerThread answering(second);
        EXPECT_TRUE(first.ShowFileInAnotherInstance("/fonts/a.ttf"));
        // A file name that is not UTF-8 arrives with its bytes.
        EXPECT_FALSE(first.ShowFileInAnotherInstance("/fonts/\xff\xfe.ttf"));
        // Both calls have returned with their answers, so the other thread has finished both
        // entries. The bytes FF and FE never occur in UTF-8, so a detour through text would have
        // changed the second path.
        EXPECT_EQ(asked, (QByteArrayList{"/fonts/a.ttf", "/fonts/\xff\xfe.ttf"}));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("first"));
    QDBusConnection::disconnectFromBus(QStringLiteral("second"));
}

TEST(InstanceBus, AnInstanceThatDoesNotAnswerNeitherHangsTheAskerNorRunsItsEvents)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty());
    {
        CInstanceBus asker(bus.Connect(QStringLiteral("asker")), QStringLiteral("a"));
        // One that answers only after the asker has given up, and one that lives on the
        // asker's own thread, so cannot answer while the asker waits (as a hung program).
        CInstanceBus slow(bus.Connect(QStringLiteral("slow")), QStringLiteral("b"));
        CInstanceBus stuck(bus.Connect(QStringLiteral("stuck")), QStringLiteral("c"));
        ASSERT_TRUE(asker.Connect());
        ASSERT_TRUE(slow.Connect());
        ASSERT_TRUE(stuck.Connect());
        // Atomic because it is set on the slow peer's thread and read here; stuckAsked can be a
        // plain bool, since that peer stays on this thread.
        std::atomic<bool> slowAsked = false;
        slow.SetFileShower([&](const QByteArray &) {
            slowAsked = true;
            // Half a second past the asker's limit, so the yes is certain to come too late to
            // count.
            QThread::msleep(CInstanceBus::kAnswerMilliseconds + 500);
            return true;
        });
        bool stuckAsked = false;
        // The assignment also yields the answer true, so a question that got through would show in
        // the result as well as in the flag.
        stuck.SetFileShower([&](const QByteArray &) { return stuckAsked = true; });
        PeerThread answeringLate(slow);

        bool timerRan = false;
        // Due at once, so it would fire in the first turn of any event loop run on this thread
        // during the wait.
        QTimer::singleShot(0, [&] { timerRan = true; });
        EXPECT_FALSE(asker.ShowFileInAnotherInstance("/fonts/a.ttf"));
        EXPECT_FALSE(timerRan) << "a timer ran inside the wait";
        EXPECT_FALSE(stuckAsked) << "a question reached this thread inside the wait";
        // Now the events may run, and the timer held back by the wait gets its turn.
        EXPECT_TRUE(WaitFor([&] { return slowAsked && timerRan; }));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("asker"));
    QDBusConnection::disconnectFromBus(QStringLiteral("slow"));
    QDBusConnection::disconnectFromBus(QStringLiteral("stuck"));
}

TEST(InstanceBus, OpeningAFileThatAnotherProgramHasOpenBringsThatOneToTheFront)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty());
    QTemporaryDir home;
    const QString font = home.filePath(QStringLiteral("a.ttf"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KALMIO_PROGRAM_DIR "/System/Kalmio2P.bin"), font));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    QDBusConnection probe = bus.Connect(QStringLiteral("probe"));
    const QString program = QStringLiteral(KALMIO_PROGRAM_DIR "/kalmio");

    QProcess first;
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(program, {font});
    ASSERT_TRUE(first.waitForStarted(10000));
    const QString firstName = CInstanceBus::WellKnownName() + QStringLiteral(".Instance.p%1").arg(first.processId());
    // The well-known name is taken once the command line's files are open.
    ASSERT_TRUE(WaitFor([&] { return probe.interface()->isServiceRegistered(CInstanceBus::WellKnownName()).value(); }));

    // The same file by another name: the second program shows it in the first and ends.
    QProcess second;
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The relative name below resolves against this folder. The first program was given the
    // absolute path, so comparing the two names as text would not find them equal.
    second.setWorkingDirectory(home.path());
    second.start(program, {QStringLiteral("./a.ttf")});
    EXPECT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // Ending the second program must leave the first one running, as it is the one that now shows
    // the file.
    EXPECT_EQ(first.state(), QProcess::Running);

    QDBusInterface instance(firstName, CInstanceBus::ObjectPath(), QStringLiteral("org.kalmio.Kalmio.Instance"), probe);
    instance.call(QDBus::NoBlock, QStringLiteral("Quit"));
    EXPECT_TRUE(first.waitForFinished(20000));
    QDBusConnection::disconnectFromBus(QStringLiteral("probe"));
}

TEST(InstanceBus, AFileNameThatIsNotUtf8OpensFromTheCommandLine)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty());
    QTemporaryDir home;
    // "フォント.ttf" in Shift_JIS: bytes that are not UTF-8.
    const QByteArray name = "\x83\x74\x83\x48\x83\x93\x83\x67.ttf";
    // Put together as bytes, because a QString could not carry this name and give the same bytes
    // back.
    const QByteArray font = QFile::encodeName(home.path()) + "/" + name;
    ASSERT_TRUE(QFile::copy(QStringLiteral(KALMIO_PROGRAM_DIR "/System/Kalmio2P.bin"), home.filePath(QStringLiteral("a.ttf"))));
    // QFile::copy takes its target as text, so the file is first copied under a plain name and
    // then renamed through the C call, which takes raw bytes.
    ASSERT_EQ(::rename(QFile::encodeName(home.filePath(QStringLiteral("a.ttf"))).constData(), font.constData()), 0);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    QDBusConnection probe = bus.Connect(QStringLiteral("probe"));

    // QProcess would pass the name as text; the shell passes the bytes found in the folder.
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setWorkingDirectory(home.path());
    // The argument after the script becomes $0, the program to run. The pattern matches just the
    // renamed font, since a.ttf no longer exists. With exec the program replaces the shell and
    // keeps its process id, which the bus name below is built from.
    program.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$PWD\"/*.ttf"),
                                              QStringLiteral(KALMIO_PROGRAM_DIR "/kalmio")});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return probe.interface()->isServiceRegistered(CInstanceBus::WellKnownName()).value(); }));
    const QString own = CInstanceBus::WellKnownName() + QStringLiteral(".Instance.p%1").arg(program.processId());
    QDBusInterface instance(own, CInstanceBus::ObjectPath(), QStringLiteral("org.kalmio.Kalmio.Instance"), probe);
    // The path travels as a byte array, so the program compares it with the bytes it got on its
    // command line.
    QDBusReply<bool> shown = instance.call(QStringLiteral("ShowFile"), font);
    ASSERT_TRUE(shown.isValid()) << shown.error().message().toStdString();
    EXPECT_TRUE(shown.value()) << "the font is open under its own bytes";
    instance.call(QDBus::NoBlock, QStringLiteral("Quit"));
    EXPECT_TRUE(program.waitForFinished(20000));
    QDBusConnection::disconnectFromBus(QStringLiteral("probe"));
}
