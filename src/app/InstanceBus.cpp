/*
 * Finds the other running instances over D-Bus and passes them requests to quit or to show a file.
 * Connect must succeed first: until it does, the queries answer empty or false and a quit-all
 * reaches this instance alone. Requests go to each instance's own name, while the shared
 * well-known name serves to tell whether another instance is there. Incoming calls land in the
 * scriptable slots, which hand them on through quitRequested and m_fileShower.
 */
#include "app/InstanceBus.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

QString CInstanceBus::WellKnownName() { return QStringLiteral("org.kalmio.Kalmio"); }
QString CInstanceBus::ObjectPath() { return QStringLiteral("/org/kalmio/Kalmio"); }

namespace {
QString InstancePrefix() { return CInstanceBus::WellKnownName() + QStringLiteral(".Instance."); }
}

CInstanceBus::CInstanceBus(QDBusConnection connection, QString suffix, QObject *parent)
    : QObject(parent), m_connection(std::move(connection))
{
    // Process 4711 becomes "org.kalmio.Kalmio.Instance.p4711"; the letter is needed because no
    // part of a bus name may begin with a digit.
    if (suffix.isEmpty())
        suffix = QStringLiteral("p%1").arg(QCoreApplication::applicationPid());
    m_strOwnName = InstancePrefix() + suffix;
}

// Giving up the well-known name lets the next instance in the queue own it; one that was still
// waiting leaves the queue.
CInstanceBus::~CInstanceBus()
{
    if (!m_bConnected)
        return;
    m_connection.unregisterObject(ObjectPath());
    m_connection.unregisterService(m_strOwnName);
    m_connection.unregisterService(WellKnownName());
}

bool CInstanceBus::Connect()
{
    if (m_bConnected)
        return true;
    if (!m_connection.isConnected() || !m_connection.interface())
        return false;
    // The object is exported before the name is claimed, so a caller that sees the name finds an
    // object behind it.
    if (!m_connection.registerObject(ObjectPath(), this, QDBusConnection::ExportScriptableSlots))
        return false;
    const auto reply = m_connection.interface()->registerService(
        m_strOwnName, QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered)
    {
        // Undoes the export, so that a failed Connect leaves nothing registered and can be tried
        // again.
        m_connection.unregisterObject(ObjectPath());
        return false;
    }
    m_bConnected = true;
    return true;
}

bool CInstanceBus::AnotherInstanceExists() const
{
    if (!m_bConnected)
        return false;
    const auto owner = m_connection.interface()->serviceOwner(WellKnownName());
    // baseService is this connection's unique name, so an instance that owns the well-known name
    // itself does not count as another.
    return owner.isValid() && !owner.value().isEmpty() && owner.value() != m_connection.baseService();
}

void CInstanceBus::QueueForWellKnownName()
{
    if (m_bConnected)
        m_connection.interface()->registerService(WellKnownName(),
                                                  QDBusConnectionInterface::QueueService,
                                                  QDBusConnectionInterface::DontAllowReplacement);
}

QStringList CInstanceBus::InstanceNames() const
{
    QStringList names;
    if (!m_bConnected)
        return names;
    const auto reply = m_connection.interface()->registeredServiceNames();
    if (!reply.isValid())
        return names;
    for (const QString &name : reply.value())
        if (name.startsWith(InstancePrefix()))
            names.append(name);
    names.sort();
    return names;
}

void CInstanceBus::CloseAllInstances()
{
    if (!m_bConnected)
    {
        QMetaObject::invokeMethod(this, &CInstanceBus::Quit, Qt::QueuedConnection);
        return;
    }
    for (const QString &name : InstanceNames())
    {
        // The own request is queued, so quitRequested is emitted only after the loop has sent the
        // others theirs.
        if (name == m_strOwnName)
        {
            QMetaObject::invokeMethod(this, &CInstanceBus::Quit, Qt::QueuedConnection);
            continue;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(name, ObjectPath(),
                                                           QStringLiteral("org.kalmio.Kalmio.Instance"),
                                                           QStringLiteral("Quit"));
        // An instance that has gone since the names were listed must not be started again just to
        // be told to quit.
        call.setAutoStartService(false);
        m_connection.send(call);
    }
}

void CInstanceBus::Quit()
{
    Q_EMIT quitRequested();
}

void CInstanceBus::QuitAll()
{
    CloseAllInstances();
}

bool CInstanceBus::ShowFileInAnotherInstance(const QByteArray &path) const
{
    // The wait runs no event loop: this window's events and timers would otherwise run
    // inside it, another open or a close among them. An instance that does not answer in
    // time (hung, or itself waiting for this one) counts as not having the file.
    for (const QString &name : InstanceNames())
    {
        if (name == m_strOwnName)
            continue;
        QDBusMessage call = QDBusMessage::createMethodCall(name, ObjectPath(),
                                                           QStringLiteral("org.kalmio.Kalmio.Instance"),
                                                           QStringLiteral("ShowFile"));
        call.setAutoStartService(false);
        call << path;
        // Each silent instance costs up to 2000 ms, so three hung ones hold the caller for about
        // six seconds. An error reply is invalid and counts as a no.
        const QDBusReply<bool> shown = m_connection.call(call, QDBus::Block, kAnswerMilliseconds);
        if (shown.isValid() && shown.value())
            return true;
    }
    return false;
}

bool CInstanceBus::ShowFile(const QByteArray &path)
{
    // Until SetFileShower has been called the answer is false.
    return m_fileShower && m_fileShower(path);
}
