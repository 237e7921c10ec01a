#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The running instances of the program on the session bus. Each instance owns a name of
// its own (the well-known name plus ".Instance.<suffix>") and queues for the well-known
// name; another instance exists exactly when the well-known name has an owner other than
// this one. Quit-all asks every instance, this one included, to close as its own exit
// command decides. Without a session bus every call reports nothing found, so the program
// runs alone.
class CInstanceBus : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kalmio.Kalmio.Instance")

public:
    static QString WellKnownName();
    static QString ObjectPath();

    // suffix names this instance on the bus; empty gives "p" + the process id.
    explicit CInstanceBus(QDBusConnection connection = QDBusConnection::sessionBus(),
                          QString suffix = {}, QObject *parent = nullptr);
    ~CInstanceBus() override;

    // Registers the instance's object and own name; false when the bus cannot be used.
    bool Connect();
    bool IsConnected() const { return m_bConnected; }
    QString OwnName() const { return m_strOwnName; }

    bool AnotherInstanceExists() const;
    // Joins the queue for the well-known name (done last in start-up, so that the first
    // instance sees no other one while it places its window).
    void QueueForWellKnownName();
    // The own names of every running instance, this one included.
    QStringList InstanceNames() const;
    // Asks every instance to close; this instance's request arrives queued like the others.
    void CloseAllInstances();

    // How long ShowFileInAnotherInstance waits for each instance's answer.
    static constexpr int kAnswerMilliseconds = 2000;
    // Asks the other instances, one after another, to show the font file at path (an
    // absolute path's bytes); true when one of them has it open and came to the front.
    // The wait blocks without running the event loop.
    bool ShowFileInAnotherInstance(const QByteArray &path) const;
    // How this instance answers that question: true when it has path open and showed it.
    void SetFileShower(std::function<bool(const QByteArray &path)> shower) { m_fileShower = std::move(shower); }

    // Set by start-up: whether another instance was running when this one placed its
    // window. Exported for scripts and tests.
    void SetFoundOtherInstance(bool found) { m_bFoundOther = found; }

public Q_SLOTS:
    Q_SCRIPTABLE void Quit();
    Q_SCRIPTABLE void QuitAll();
    Q_SCRIPTABLE bool FoundOtherInstance() const { return m_bFoundOther; }
    // Paths travel as bytes: a file name need not be UTF-8.
    Q_SCRIPTABLE bool ShowFile(const QByteArray &path);

Q_SIGNALS:
    // Another instance (or this one) asked this instance to close.
    void quitRequested();

private:
    QDBusConnection m_connection;
    QString m_strOwnName;
    bool m_bConnected = false;
    bool m_bFoundOther = false;
    std::function<bool(const QByteArray &)> m_fileShower;
};
