// The automation objects on the session bus as another program sees them: results and
// out arguments, and the errors of a member, of a wrong argument type, of a read-only
// property, of a closed document's path and of a call while a modal dialog is open.
#include "RunningApp.h"

#include "app/CommandIds.h"
#include "app/InstanceBus.h"
#include "app/automation/AutomationBus.h"
#include "document/KalmioDoc.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Another program on the bus: a connection of its own whose calls this program's event
// loop serves while the test waits.
class BusClient {
public:
    // A private connection under its own name, not the shared sessionBus(), has a separate unique
    // name on the bus, so the program sees its calls as coming from outside.
    BusClient() : m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kName)) {}
    // Closing the named connection lets the next test's BusClient open a fresh one under the same
    // name.
    ~BusClient() { QDBusConnection::disconnectFromBus(kName); }

    // Returns before there is an answer. The objects called live in this same process, so a
    // blocking call would stop the event loop that has to serve it.
    QDBusPendingCall Start(const QString &path, const QString &interface, const QString &member,
                           const QVariantList &arguments = {})
    {
        // The destination is the unique name of this process's own connection, so the call cannot
        // land in another instance running on the same session bus.
        QDBusMessage call = QDBusMessage::createMethodCall(QDBusConnection::sessionBus().baseService(), path,
                                                           interface, member);
        call.setArguments(arguments);
        return m_connection.asyncCall(call);
    }

    // Runs a local event loop until the reply is in; that loop also serves the call. Waits may
    // nest: a call made from a slot or timer during an outer Wait gets its own loop and returns
    // first.
    static QDBusMessage Wait(const QDBusPendingCall &pending)
    {
        QDBusPendingCallWatcher watcher(pending);
        if (!watcher.isFinished()) {
            QEventLoop loop;
            QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        // A refusal comes back here too, as a message of type ErrorMessage, so callers check the
        // type before they read arguments.
        return pending.reply();
    }

    // Looks synchronous to a test, yet timers, signals and window events run before it returns.
    QDBusMessage Call(const QString &path, const QString &interface, const QString &member,
                      const QVariantList &arguments = {})
    {
        return Wait(Start(path, interface, member, arguments));
    }
    QDBusMessage App(const QString &member, const QVariantList &arguments = {})
    {
        return Call(CAutomationBus::ApplicationPath(), kApplication, member, arguments);
    }
    // Get takes the interface and the property name; Set takes the new value as a third argument,
    // which must be wrapped by Variant().
    QDBusMessage Property(const QString &path, const QString &member, const QVariantList &arguments)
    {
        return Call(path, QStringLiteral("org.freedesktop.DBus.Properties"), member, arguments);
    }

    static inline const QString kApplication = QStringLiteral("org.kalmio.Kalmio.Application");
    static inline const QString kDocument = QStringLiteral("org.kalmio.Kalmio.Document");

private:
    // This name is known only to QtDBus inside the process; it is not a name on the bus. Two
    // BusClients alive at once would share one connection, and the first destroyed would close it
    // for both.
    static inline const QString kName = QStringLiteral("automation-test-client");
    QDBusConnection m_connection;
};

// The Set call expects a D-Bus variant as its value. A bare QVariant would be sent as the type it
// contains, and the signature would not match.
QVariant Variant(const QVariant &value) { return QVariant::fromValue(QDBusVariant(value)); }

// Leave text out where only the error name matters, as for the standard D-Bus errors. The checks
// are EXPECTs, so a wrong type still shows the name that did arrive.
void ExpectError(const QDBusMessage &reply, const char *name, const char *text = nullptr)
{
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << reply.arguments().value(0).toString().toStdString();
    EXPECT_EQ(reply.errorName().toStdString(), name);
    if (text) {
        EXPECT_EQ(reply.errorMessage().toStdString(), text);
    }
}

}  // namespace

TEST(AutomationBus, MembersAnswerWithTheirTypesAndErrors)
{
    // Declared before the client, so the client disconnects first and the program shuts down after
    // it.
    CRunningApp r;
    BusClient client;
    QDBusMessage reply = client.Property(CAutomationBus::ApplicationPath(), QStringLiteral("Get"),
                                         {BusClient::kApplication, QStringLiteral("Version")});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // Get answers with a variant, so the value is unwrapped twice: the argument to QDBusVariant,
    // then to the value inside.
    EXPECT_EQ(reply.arguments().value(0).value<QDBusVariant>().variant().toString(), QStringLiteral("2.90"));

    // Nothing open: the document is "/".
    reply = client.Property(CAutomationBus::ApplicationPath(), QStringLiteral("Get"),
                            {BusClient::kApplication, QStringLiteral("ActiveDocument")});
    // D-Bus has no empty object path, so "no document" needs a valid path of its own.
    EXPECT_EQ(reply.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path(),
              QStringLiteral("/"));

    // A short is the type the member takes, so the call gets through and the member itself refuses
    // the value 3. An int is turned away earlier, with InvalidArgs.
    ExpectError(client.App(QStringLiteral("NewFile"), {QVariant::fromValue<short>(3), false}),
                "org.kalmio.Kalmio.Error.E1002", "引数が間違っています。");
    reply = client.App(QStringLiteral("NewFile"), {QVariant::fromValue<short>(0), false});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const QString document = reply.arguments().value(0).value<QDBusObjectPath>().path();
    EXPECT_EQ(document, CAutomationBus::DocumentsPath() + QStringLiteral("/1"));
    // The document made just above is still open, and NewFile does not replace it.
    ExpectError(client.App(QStringLiteral("NewFile"), {QVariant::fromValue<short>(0), false}),
                "org.kalmio.Kalmio.Error.E1000",
                "ファイルがオープンされています。\nファイルをクローズしてから実行する必要があります。");

    // Out arguments come back after the result, each with its own type.
    ASSERT_EQ(client.Call(document, BusClient::kDocument, QStringLiteral("AddPoint"),
                          {QVariant::fromValue<short>(120), QVariant::fromValue<short>(-40), QVariant::fromValue<short>(3)})
                  .type(),
              QDBusMessage::ReplyMessage);
    // The index travels as an int, while the coordinates and the flag are shorts.
    reply = client.Call(document, BusClient::kDocument, QStringLiteral("GetPoint"), {0});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // One n for the result and one for each of the two out arguments: 120, -40 and 3 all come back
    // as 16-bit integers, with the sign kept.
    ASSERT_EQ(reply.signature(), QStringLiteral("nnn"));
    EXPECT_EQ(reply.arguments(), (QVariantList{QVariant::fromValue<short>(120), QVariant::fromValue<short>(-40),
                                               QVariant::fromValue<short>(3)}));
    // The test has added just one point, at index 0, so 7 has the right type but names nothing.
    ExpectError(client.Call(document, BusClient::kDocument, QStringLiteral("GetPoint"), {7}),
                "org.kalmio.Kalmio.Error.E2008", "指定されたインデックスに点はありません。");
    // A font without a file is not saved through a dialog nobody may see: SaveAs names it.
    ExpectError(client.Call(document, BusClient::kDocument, QStringLiteral("Save")), "org.kalmio.Kalmio.Error.E2015",
                "保存に失敗しました。");
    reply = client.Property(document, QStringLiteral("Get"), {BusClient::kDocument, QStringLiteral("Application")});
    EXPECT_EQ(reply.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path(),
              CAutomationBus::ApplicationPath());
}

TEST(AutomationBus, WrongTypesReadOnlyPropertiesAndClosedDocumentsAreRefused)
{
    CRunningApp r;
    BusClient client;
    // A wrong argument type, for a method and for a property.
    ExpectError(client.App(QStringLiteral("NewFile"), {0, false}), "org.freedesktop.DBus.Error.InvalidArgs");
    ExpectError(client.Property(CAutomationBus::ApplicationPath(), QStringLiteral("Set"),
                                {BusClient::kApplication, QStringLiteral("Left"), Variant(QStringLiteral("wide"))}),
                "org.freedesktop.DBus.Error.InvalidArgs");
    // The value is text, as Version reads, so the error expected is about writing and not about
    // the type.
    ExpectError(client.Property(CAutomationBus::ApplicationPath(), QStringLiteral("Set"),
                                {BusClient::kApplication, QStringLiteral("Version"), Variant(QStringLiteral("3.00"))}),
                "org.freedesktop.DBus.Error.PropertyReadOnly");
    ExpectError(client.App(QStringLiteral("NoSuchMember")), "org.freedesktop.DBus.Error.UnknownMethod");
    const QDBusMessage set = client.Property(CAutomationBus::ApplicationPath(), QStringLiteral("Set"),
                                             {BusClient::kApplication, QStringLiteral("Left"), Variant(10.9)});
    EXPECT_EQ(set.type(), QDBusMessage::ReplyMessage) << set.errorMessage().toStdString();
    // The fraction is dropped, not rounded: 10.9 puts the frame at 10, where rounding would give
    // 11.
    EXPECT_EQ(r.app.MainFrame()->frameGeometry().left(), 10);

    // A closed document's path reaches nothing, and the next document has a path of its own.
    const QString first = client.App(QStringLiteral("NewFile"), {QVariant::fromValue<short>(0), false})
                              .arguments().value(0).value<QDBusObjectPath>().path();
    ASSERT_EQ(first, CAutomationBus::DocumentsPath() + QStringLiteral("/1"));
    ASSERT_TRUE(r.app.MainFrame()->SendCommand(cmd::ID_FILE_CLOSE));
    // Without this check a close that failed would show up below as a misleading path error.
    ASSERT_EQ(r.app.FontDocument(), nullptr);
    ExpectError(client.Property(first, QStringLiteral("Get"), {BusClient::kDocument, QStringLiteral("Name")}),
                "org.freedesktop.DBus.Error.UnknownObject");
    const QString second = client.App(QStringLiteral("NewFile"), {QVariant::fromValue<short>(1), true})
                               .arguments().value(0).value<QDBusObjectPath>().path();
    // Numbers are not reused after a close. If the new document took /1 again, a client still
    // holding the old path would silently work on the wrong font.
    EXPECT_EQ(second, CAutomationBus::DocumentsPath() + QStringLiteral("/2"));
    // Asked again while /2 is open, so the old path is not passed on to the current document
    // either.
    ExpectError(client.Call(first, BusClient::kDocument, QStringLiteral("Save")),
                "org.freedesktop.DBus.Error.UnknownObject");
}

TEST(AutomationBus, ACallDuringAModalDialogIsBusy)
{
    CRunningApp r;
    BusClient client;
    QDialog dialog(r.app.MainFrame());
    // Starts as an InvalidMessage, so if the timer never ran, the check at the end would fail
    // rather than pass.
    QDBusMessage reply;
    // The zero timer fires only once an event loop runs, which is the one in dialog.exec(), so the
    // dialog is already modal when the call goes out.
    QTimer::singleShot(0, &dialog, [&] {
        // The dialog stays modal while the call waits for its answer.
        reply = client.App(QStringLiteral("PeekAndPumpMessage"));
        // Comes after the answer; rejecting earlier would end the modal state the call is meant to
        // meet.
        dialog.reject();
    });
    dialog.exec();
    ExpectError(reply, "org.kalmio.Kalmio.Error.Busy");
}

TEST(AutomationBus, ACallWhileAnotherRunsIsBusy)
{
    CRunningApp r;
    BusClient client;
    // NewFile names the window while it runs; a second call made then finds the first
    // still running.
    QDBusMessage nested;
    QObject::connect(r.app.MainFrame(), &QWidget::windowTitleChanged, r.app.MainFrame(), [&] {
        // The title may change more than once during NewFile. Once the first answer is stored, its
        // type is no longer InvalidMessage and later changes make no call.
        if (nested.type() == QDBusMessage::InvalidMessage)
            nested = client.App(QStringLiteral("PeekAndPumpMessage"));
    });
    // Order of events: this Wait serves NewFile, the title changes, the slot makes the inner call
    // and waits in its own loop, Busy comes back, and only then does NewFile finish and answer.
    const QDBusMessage reply = client.App(QStringLiteral("NewFile"), {QVariant::fromValue<short>(0), false});
    // Refusing the inner call leaves the outer one unharmed.
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    ExpectError(nested, "org.kalmio.Kalmio.Error.Busy");
}

TEST(AutomationBus, QuitWithUnsavedChangesWhereNobodyCanAnswerIsRefused)
{
    CRunningApp r;
    BusClient client;
    const QString document = client.App(QStringLiteral("NewFile"), {QVariant::fromValue<short>(0), false})
                                 .arguments().value(0).value<QDBusObjectPath>().path();
    // The added point marks the font as modified, which is what makes Quit need an answer.
    ASSERT_EQ(client.Call(document, BusClient::kDocument, QStringLiteral("AddPoint"),
                          {QVariant::fromValue<short>(100), QVariant::fromValue<short>(100), QVariant::fromValue<short>(3)})
                  .type(),
              QDBusMessage::ReplyMessage);
    ASSERT_TRUE(r.app.FontDocument()->IsModified());
    // The test's windows are offscreen: the save question would wait for ever.
    ExpectError(client.App(QStringLiteral("Quit")), "org.kalmio.Kalmio.Error.E1000");
    // Lets anything Quit may have queued run first, so that a delayed close would be caught by the
    // checks below.
    QCoreApplication::processEvents();
    ASSERT_NE(r.app.FontDocument(), nullptr);
    EXPECT_TRUE(r.app.FontDocument()->IsModified());
    // Nor does another instance's quit-all end it.
    emit r.app.InstanceBus()->quitRequested();
    QCoreApplication::processEvents();
    // The window and the document must both survive the request, with the change still unsaved.
    EXPECT_TRUE(r.app.MainFrame()->isVisible());
    ASSERT_NE(r.app.FontDocument(), nullptr);
}
