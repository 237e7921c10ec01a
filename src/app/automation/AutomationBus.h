#pragma once

#include "document/automation/MemberTable.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

#include <functional>
#include <memory>

class CKalmioDoc;
namespace kalmio::script {
class DispatchObject;
class Variant;
}

// The automation objects on the session bus, for other programs: the application at
// /org/kalmio/Kalmio/Application (interface org.kalmio.Kalmio.Application) and the font
// document at /org/kalmio/Kalmio/Document/<n> (org.kalmio.Kalmio.Document), n counting
// the documents this instance opened. Methods, properties (org.freedesktop.DBus.Properties)
// and introspection come from the member tables, so every member the tables list is on
// the bus. A member's error is org.kalmio.Kalmio.Error.E<code> with its text. While the
// program is busy (a macro, a modal dialog, a long operation, another call) every call
// is refused with org.kalmio.Kalmio.Error.Busy. A closed document's path goes away.
class CAutomationBus {
public:
    struct Services {
        std::shared_ptr<kalmio::script::DispatchObject> application;
        std::function<std::weak_ptr<CKalmioDoc>()> document;  // the font document now
        std::function<bool()> isBusy;                          // busy apart from the bus's own calls
        std::function<void(bool)> setQuiet;                    // around each call: no message boxes
    };

    CAutomationBus(QDBusConnection connection, Services services);
    ~CAutomationBus();

    // Registers the objects; false when the bus cannot be used.
    bool Register();

    static QString ApplicationPath();
    static QString DocumentsPath();
    // The path of the font document now, "/" when none is open.
    QString DocumentPath();

private:
    class Node;
    friend class Node;

    QDBusMessage Answer(const QDBusMessage &message, bool document);
    QDBusMessage AnswerMethod(const QDBusMessage &message, kalmio::script::DispatchObject &target, bool document);
    QDBusMessage AnswerProperty(const QDBusMessage &message, kalmio::script::DispatchObject &target, bool document);
    QString Introspect(const QString &path);
    // The number of the font document now, 0 when none is open.
    int DocumentNumber();
    // Where an object that a member returned lives on the bus, "/" for nothing.
    QString PathOf(const kalmio::script::DispatchObject *object);
    QVariant ToBus(const kalmio::script::Variant &value, AutomationType type);

    QDBusConnection m_connection;
    Services m_services;
    std::unique_ptr<Node> m_applicationNode;
    std::unique_ptr<Node> m_documentNode;
    bool m_bRegistered = false;
    bool m_bInCall = false;
    std::weak_ptr<CKalmioDoc> m_document;  // the document that has number m_nDocument
    int m_nDocument = 0;
};
