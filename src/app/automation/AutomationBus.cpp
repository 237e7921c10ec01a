/*
 * Answers D-Bus messages by turning them into calls on the script objects. Two virtual nodes, one
 * for the application path and one for the tree of document paths, pass their messages to Answer,
 * which resolves the path, refuses overlapping calls and continues in AnswerMethod or
 * AnswerProperty. Those find the member in its table, convert the arguments with FromBus, invoke
 * it and convert the outcome with ToBus. m_document and m_nDocument tie the current document to
 * its path; DocumentNumber refreshes both, so it has to run before either is used.
 */
#include "app/automation/AutomationBus.h"

#include "app/automation/ApplicationDispatch.h"
#include "document/automation/DocumentDispatch.h"
#include "document/automation/MemberTable.h"
#include "script/ScriptError.h"
#include "script/Variant.h"

#include <QDBusError>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <new>

using kalmio::script::DispatchObject;
using kalmio::script::InvokeKind;
using kalmio::script::ScriptException;
using kalmio::script::Variant;
using kalmio::script::VarType;

namespace {

const char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";
const char kIntrospectableInterface[] = "org.freedesktop.DBus.Introspectable";
// Introspect appends this text to the interface it describes. The signatures must stay in step
// with those AnswerProperty accepts: "ss" for Get, "ssv" for Set and "s" for GetAll.
const char kStandardInterfaces[] = R"(<interface name="org.freedesktop.DBus.Properties">
  <method name="Get">
    <arg name="interface_name" type="s" direction="in"/>
    <arg name="property_name" type="s" direction="in"/>
    <arg name="value" type="v" direction="out"/>
  </method>
  <method name="Set">
    <arg name="interface_name" type="s" direction="in"/>
    <arg name="property_name" type="s" direction="in"/>
    <arg name="value" type="v" direction="in"/>
  </method>
  <method name="GetAll">
    <arg name="interface_name" type="s" direction="in"/>
    <arg name="values" type="a{sv}" direction="out"/>
  </method>
</interface>
<interface name="org.freedesktop.DBus.Introspectable">
  <method name="Introspect">
    <arg name="xml_data" type="s" direction="out"/>
  </method>
</interface>
)";
const char kBusyText[] = "Kalmioは他の処理を実行中です。しばらくしてから実行してください。";

QString ErrorName(const QString &what) { return QStringLiteral("org.kalmio.Kalmio.Error.") + what; }

QString InterfaceName(bool document)
{
    return document ? QStringLiteral("org.kalmio.Kalmio.Document") : QStringLiteral("org.kalmio.Kalmio.Application");
}

std::span<const AutomationMember> Members(bool document) { return document ? DocumentMembers() : ApplicationMembers(); }

// Gives the D-Bus type code. Float is sent as 'd' because D-Bus has no single-precision type. Void
// has no code and yields 0, so callers test for a Void result before they put the character into a
// signature.
char Signature(AutomationType type)
{
    switch (type) {
    case AutomationType::Short: return 'n';
    case AutomationType::Long: return 'i';
    case AutomationType::Bool: return 'b';
    case AutomationType::Float: return 'd';
    case AutomationType::String: return 's';
    case AutomationType::Object: return 'o';
    case AutomationType::Variant: return 'v';
    case AutomationType::Void: break;
    }
    return 0;
}

// Bit i of byReference marks argument i as an output: a mask of 2 (binary 10) makes the second
// argument an output and leaves the first an input.
bool IsOut(const AutomationMember &member, size_t argument) { return member.byReference & (1u << argument); }

QString InSignature(const AutomationMember &member)
{
    // Outputs are skipped because the client does not send them. NewFile, with a Short and a Bool,
    // gives "nb".
    QString signature;
    for (size_t i = 0; i < member.arguments.size(); ++i)
        if (!IsOut(member, i))
            signature += QLatin1Char(Signature(member.arguments[i]));
    return signature;
}

// On the bus member names are exact; the table's own look-up ignores case, as scripts do.
const AutomationMember *FindExact(bool document, const QString &name, bool property)
{
    // The kind has to match as well as the name, so a property cannot be called as a method and a
    // method cannot be read as a property.
    for (const AutomationMember &member : Members(document))
        if (member.isProperty == property && QLatin1String(member.name.data(), qsizetype(member.name.size())) == name)
            return &member;
    return nullptr;
}

QString MemberName(const AutomationMember &member)
{
    return QString::fromLatin1(member.name.data(), qsizetype(member.name.size()));
}

// A value from the bus as the engine holds it; a type the engine has no subtype for is
// Empty, which the members refuse as they refuse any value of the wrong type.
Variant FromBus(const QVariant &value)
{
    // A D-Bus variant is a wrapper; the recursion peels off as many layers as there are, so that
    // the switch sees the type inside.
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return FromBus(value.value<QDBusVariant>().variant());
    switch (value.metaType().id()) {
    case QMetaType::Short: return Variant::integer(value.value<short>());
    // An unsigned 16-bit value such as 65535 does not fit the signed Integer subtype, so it widens
    // to Long.
    case QMetaType::UShort: return Variant::longValue(value.value<ushort>());
    case QMetaType::Int: return Variant::longValue(value.toInt());
    // These can exceed a 32-bit Long, so they become Double. 4294967295 stays exact, but 64-bit
    // values beyond 2^53 may be rounded.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: return Variant::doubleValue(value.toDouble());
    case QMetaType::UChar: return Variant::byte(value.value<uchar>());
    case QMetaType::Bool: return Variant::boolean(value.toBool());
    case QMetaType::QString: return Variant::string(value.toString().toStdU16String());
    default: return Variant();
    }
}

}  // namespace

// One registered path (the application's, or the documents' with their numbers below it).
class CAutomationBus::Node : public QDBusVirtualObject {
public:
    Node(CAutomationBus &bus, bool document) : m_bus(bus), m_bDocument(document) {}

    QString introspect(const QString &path) const override { return m_bus.Introspect(path); }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // The call is carried out even when the sender wants no reply; the flag below decides just
        // whether the answer is sent.
        const QDBusMessage reply = m_bus.Answer(message, m_bDocument);
        if (!message.isReplyRequired())
            return true;
        connection.send(reply);
        // True tells QtDBus that the message has been dealt with; errors are already part of the
        // reply that Answer built.
        return true;
    }

private:
    CAutomationBus &m_bus;
    bool m_bDocument;
};

// The nodes merely store the reference to this object, so handing it out during construction is
// harmless. Nothing is reachable on the bus until Register succeeds.
CAutomationBus::CAutomationBus(QDBusConnection connection, Services services)
    : m_connection(std::move(connection)), m_services(std::move(services)),
      m_applicationNode(std::make_unique<Node>(*this, false)), m_documentNode(std::make_unique<Node>(*this, true))
{
}

CAutomationBus::~CAutomationBus()
{
    // This body runs before the node members are destroyed, so the paths are withdrawn while their
    // nodes still exist. UnregisterTree matches the SubPath registration of the documents.
    if (!m_bRegistered)
        return;
    m_connection.unregisterObject(ApplicationPath());
    m_connection.unregisterObject(DocumentsPath(), QDBusConnection::UnregisterTree);
}

QString CAutomationBus::ApplicationPath() { return QStringLiteral("/org/kalmio/Kalmio/Application"); }
QString CAutomationBus::DocumentsPath() { return QStringLiteral("/org/kalmio/Kalmio/Document"); }

bool CAutomationBus::Register()
{
    // A repeated call after success changes nothing, while a failed call leaves the flag false and
    // can be tried again.
    if (m_bRegistered)
        return true;
    if (!m_connection.isConnected())
        return false;
    if (!m_connection.registerVirtualObject(ApplicationPath(), m_applicationNode.get()))
        return false;
    // SubPath sends the numbered paths below this one to the same node, so opening another
    // document needs no new registration.
    if (!m_connection.registerVirtualObject(DocumentsPath(), m_documentNode.get(), QDBusConnection::SubPath)) {
        // Either both paths are registered or neither is, so the flag can stand for the pair and
        // the destructor can rely on it.
        m_connection.unregisterObject(ApplicationPath());
        return false;
    }
    m_bRegistered = true;
    return true;
}

int CAutomationBus::DocumentNumber()
{
    // The number is worked out on demand: a document gets one when the bus first asks while it is
    // open. An unset callback counts as no document.
    const std::weak_ptr<CKalmioDoc> now = m_services.document ? m_services.document() : std::weak_ptr<CKalmioDoc>();
    // The stored document and counter stay as they are here. If document 1 closes and another
    // opens, the next one is therefore 2, and the path ending in /1 stays invalid.
    if (now.expired())
        return 0;
    // A document the bus has not seen yet gets the next number: a client that kept the
    // path of a closed one never reaches its successor through it.
    if (m_nDocument == 0 || m_document.owner_before(now) || now.owner_before(m_document)) {
        // The owner_before pair tests whether the two pointers share ownership, which still works
        // once the old document is gone. Comparing addresses could mistake a new document at a
        // reused address for the old one.
        m_document = now;
        ++m_nDocument;
    }
    return m_nDocument;
}

QString CAutomationBus::DocumentPath()
{
    const int number = DocumentNumber();
    // D-Bus has no null object path, so the root path stands for no document.
    return number ? DocumentsPath() + QLatin1Char('/') + QString::number(number) : QStringLiteral("/");
}

QString CAutomationBus::PathOf(const DispatchObject *object)
{
    // There is one application object, so identity settles it. Document objects are created anew
    // for calls, so for them the type decides and the path is that of the current document. A null
    // object passes both tests and ends as "/".
    if (object && object == m_services.application.get())
        return ApplicationPath();
    if (dynamic_cast<const CDocumentDispatch *>(object))
        return DocumentPath();
    return QStringLiteral("/");
}

QVariant CAutomationBus::ToBus(const Variant &value, AutomationType type)
{
    // The declared type decides, not the subtype the value happens to have, so what is sent agrees
    // with the signature the table promises.
    switch (type) {
    // fromValue<short> keeps the 16-bit type, which D-Bus marshals as 'n'; a plain QVariant built
    // from a short would hold an int and go out as 'i'.
    case AutomationType::Short: return QVariant::fromValue<short>(value.toInteger());
    case AutomationType::Long: return QVariant::fromValue<int>(value.toLong());
    case AutomationType::Bool: return QVariant(value.toBool());
    case AutomationType::Float: return QVariant(value.toDouble());
    case AutomationType::String: return QVariant(QString::fromStdU16String(value.toString()));
    case AutomationType::Object: return QVariant::fromValue(QDBusObjectPath(PathOf(value.objectPointer())));
    case AutomationType::Variant: break;
    case AutomationType::Void: return QVariant();
    }
    // A variant travels as the bus type nearest its own subtype.
    switch (value.type()) {
    // The recursive call converts the content by a fixed type, and QDBusVariant then wraps it so
    // that it travels as 'v' with its own type inside.
    case VarType::Integer: return QVariant::fromValue(QDBusVariant(ToBus(value, AutomationType::Short)));
    case VarType::Long: return QVariant::fromValue(QDBusVariant(ToBus(value, AutomationType::Long)));
    case VarType::Boolean: return QVariant::fromValue(QDBusVariant(ToBus(value, AutomationType::Bool)));
    case VarType::Byte: return QVariant::fromValue(QDBusVariant(QVariant::fromValue<uchar>(value.byteValue())));
    // All four travel as a double, so a date arrives as its number and the client cannot tell it
    // from an ordinary Double.
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Date: return QVariant::fromValue(QDBusVariant(ToBus(value, AutomationType::Float)));
    case VarType::Object: return QVariant::fromValue(QDBusVariant(ToBus(value, AutomationType::Object)));
    case VarType::String: return QVariant::fromValue(QDBusVariant(ToBus(value, AutomationType::String)));
    // D-Bus has no empty or null value, so subtypes without a counterpart arrive as an empty
    // string.
    default: return QVariant::fromValue(QDBusVariant(QString()));
    }
}

QString CAutomationBus::Introspect(const QString &path)
{
    // The parent path has no interface of its own; it names the current document's number as a
    // child node, so that browsing tools can find it.
    if (path == DocumentsPath()) {
        const int number = DocumentNumber();
        return number ? QStringLiteral("<node name=\"%1\"/>\n").arg(number) : QString();
    }
    // Whatever is not the application's path is taken as a document path and has to equal the
    // current one; an outdated number gets an empty description.
    const bool document = path != ApplicationPath();
    if (document && path != DocumentPath())
        return QString();
    QString xml = QStringLiteral("<interface name=\"%1\">\n").arg(InterfaceName(document));
    for (const AutomationMember &member : Members(document)) {
        if (member.isProperty) {
            // Nothing tells a client that a property changed: it asks again.
            xml += QStringLiteral("  <property name=\"%1\" type=\"%2\" access=\"%3\">\n"
                                  "    <annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" "
                                  "value=\"false\"/>\n  </property>\n")
                       .arg(MemberName(member), QChar::fromLatin1(Signature(member.result)),
                            member.readOnly ? QStringLiteral("read") : QStringLiteral("readwrite"));
            continue;
        }
        xml += QStringLiteral("  <method name=\"%1\">\n").arg(MemberName(member));
        // Arguments get generated names, arg0 onwards, because the table holds their types but no
        // names for them.
        for (size_t i = 0; i < member.arguments.size(); ++i)
            xml += QStringLiteral("    <arg name=\"arg%1\" type=\"%2\" direction=\"%3\"/>\n")
                       .arg(i)
                       .arg(QChar::fromLatin1(Signature(member.arguments[i])))
                       .arg(IsOut(member, i) ? QStringLiteral("out") : QStringLiteral("in"));
        // A Void member has no result element; its type code would be 0.
        if (member.result != AutomationType::Void)
            xml += QStringLiteral("    <arg name=\"result\" type=\"%1\" direction=\"out\"/>\n")
                       .arg(QChar::fromLatin1(Signature(member.result)));
        xml += QStringLiteral("  </method>\n");
    }
    return xml + QStringLiteral("</interface>\n") + QString::fromLatin1(kStandardInterfaces);
}

QDBusMessage CAutomationBus::Answer(const QDBusMessage &message, bool document)
{
    // Introspection is answered before the path and busy checks, so clients can still inspect the
    // objects during a macro. A path without an object gives an empty node.
    if (message.interface() == QLatin1String(kIntrospectableInterface) && message.member() == QLatin1String("Introspect"))
        return message.createReply(QStringLiteral("<node>\n%1</node>\n").arg(Introspect(message.path())));

    std::shared_ptr<DispatchObject> target = m_services.application;
    if (document) {
        // DocumentPath() also brings m_document up to date, which the construction of the target
        // below depends on. A client still using /1 after document 2 was numbered gets
        // UnknownObject.
        if (message.path() == DocumentsPath() || message.path() != DocumentPath())
            return message.createErrorReply(QDBusError::UnknownObject,
                                            QStringLiteral("%1 には文書がありません。").arg(message.path()));
        target = std::make_shared<CDocumentDispatch>(CDocumentAutomation(m_document));
    }
    // A member that runs the event loop, as PeekAndPumpMessage may, can let a second message in
    // while the first is unfinished. m_bInCall refuses it; isBusy covers the reasons outside the
    // bus. This test has to come before CallScope sets the flag.
    if (m_bInCall || (m_services.isBusy && m_services.isBusy()))
        return message.createErrorReply(ErrorName(QStringLiteral("Busy")), QString::fromUtf8(kBusyText));

    // One call at a time, and none of them waits on a message box.
    struct CallScope {
        CAutomationBus &bus;
        // Doing this in a constructor and destructor pairs the two on every way out, including the
        // early returns below. The scope lies outside the try block, so it still holds while a
        // catch handler builds its error reply.
        explicit CallScope(CAutomationBus &b) : bus(b)
        {
            bus.m_bInCall = true;
            if (bus.m_services.setQuiet)
                bus.m_services.setQuiet(true);
        }
        ~CallScope()
        {
            // Quiet mode is switched off outright, not put back to an earlier state. That works
            // because the busy test keeps bus calls from nesting.
            if (bus.m_services.setQuiet)
                bus.m_services.setQuiet(false);
            bus.m_bInCall = false;
        }
    } scope(*this);
    try {
        if (message.interface() == QLatin1String(kPropertiesInterface))
            return AnswerProperty(message, *target, document);
        // D-Bus lets a caller leave out the interface of a method call, so an empty one is
        // accepted and taken to mean this object's own.
        if (!message.interface().isEmpty() && message.interface() != InterfaceName(document))
            return message.createErrorReply(QDBusError::UnknownInterface,
                                            QStringLiteral("%1 はこのオブジェクトにありません。").arg(message.interface()));
        return AnswerMethod(message, *target, document);
    } catch (const ScriptException &error) {
        // Parts of a D-Bus error name may not begin with a digit, hence the E: error 7 becomes
        // org.kalmio.Kalmio.Error.E7.
        return message.createErrorReply(ErrorName(QStringLiteral("E%1").arg(error.number)),
                                        QString::fromStdU16String(error.description));
    } catch (const std::bad_alloc &) {
        // Running out of memory is not a ScriptException, so it is given the matching script error
        // number and text here; the client sees the same form of error in both cases.
        return message.createErrorReply(ErrorName(QStringLiteral("E%1").arg(kalmio::script::error::OutOfMemory)),
                                        QString::fromStdU16String(kalmio::script::standardErrorDescription(
                                            kalmio::script::error::OutOfMemory)));
    }
}

QDBusMessage CAutomationBus::AnswerMethod(const QDBusMessage &message, DispatchObject &target, bool document)
{
    const AutomationMember *member = FindExact(document, message.member(), false);
    if (!member)
        return message.createErrorReply(QDBusError::UnknownMethod,
                                        QStringLiteral("%1 というメソッドはありません。").arg(message.member()));
    const QString expected = InSignature(*member);
    // The signature must match exactly, with no conversion between number types. OpenFile, for
    // example, takes "sv". After this test the message holds one value for each input argument,
    // which the unchecked indexing below relies on.
    if (message.signature() != expected)
        return message.createErrorReply(QDBusError::InvalidArgs,
                                        QStringLiteral("%1 の引数の型は \"%2\" です（\"%3\" が渡されました）。")
                                            .arg(message.member(), expected, message.signature()));
    const QList<QVariant> in = message.arguments();
    // Sized once and never grown: pointers holds addresses of these elements, and a reallocation
    // would leave them dangling.
    std::vector<Variant> values(member->arguments.size());
    std::vector<Variant *> pointers;
    // i runs over all declared arguments and next over those the client sent, so the two drift
    // apart after an output argument. Outputs start as Empty and are there for the member to fill.
    for (size_t i = 0, next = 0; i < values.size(); ++i) {
        if (!IsOut(*member, i))
            values[i] = FromBus(in[qsizetype(next++)]);
        pointers.push_back(&values[i]);
    }
    // Methods are invoked with Get too, since invoke tells just Put apart. A ScriptException
    // thrown here passes through to Answer, which turns it into an error reply.
    const Variant result = kalmio::script::invokeHost(target, member->dispatchId, InvokeKind::Get, pointers);
    QList<QVariant> out;
    if (member->result != AutomationType::Void)
        out.append(ToBus(result, member->result));
    for (size_t i = 0; i < values.size(); ++i)
        if (IsOut(*member, i))
            out.append(ToBus(values[i], member->arguments[i]));
    return message.createReply(out);
}

QDBusMessage CAutomationBus::AnswerProperty(const QDBusMessage &message, DispatchObject &target, bool document)
{
    const QList<QVariant> in = message.arguments();
    const QString call = message.member();
    // Name and signature are tested together, so a known call with the wrong arguments is refused
    // as an unknown method, and the positions read from in below are present.
    const bool get = call == QLatin1String("Get") && message.signature() == QLatin1String("ss");
    const bool set = call == QLatin1String("Set") && message.signature() == QLatin1String("ssv");
    const bool all = call == QLatin1String("GetAll") && message.signature() == QLatin1String("s");
    if (!get && !set && !all)
        return message.createErrorReply(QDBusError::UnknownMethod,
                                        QStringLiteral("%1 (%2) というメソッドはありません。").arg(call, message.signature()));
    // An empty interface name means that the caller leaves the choice open; the object has one
    // interface with properties, so nothing is ambiguous.
    const QString interface = in.value(0).toString();
    if (!interface.isEmpty() && interface != InterfaceName(document))
        return message.createErrorReply(QDBusError::UnknownInterface,
                                        QStringLiteral("%1 はこのオブジェクトにありません。").arg(interface));
    if (all) {
        QVariantMap values;
        for (const AutomationMember &member : Members(document)) {
            if (!member.isProperty)
                continue;
            // The try block is inside the loop so that one failing property does not lose the
            // others. The value is computed before insert runs, so a failure leaves no half-made
            // entry.
            try {
                values.insert(MemberName(member), ToBus(kalmio::script::invokeHost(target, member.dispatchId,
                                                                                   InvokeKind::Get, {}),
                                                        member.result));
            } catch (const ScriptException &) {
                // A property that cannot be read now is left out.
            }
        }
        // A QVariantMap is marshalled as a{sv}, the type announced for GetAll.
        return message.createReply(QVariant::fromValue(values));
    }
    const QString name = in.value(1).toString();
    const AutomationMember *member = FindExact(document, name, true);
    if (!member)
        return message.createErrorReply(QDBusError::UnknownProperty,
                                        QStringLiteral("%1 というプロパティはありません。").arg(name));
    if (get) {
        const Variant value = kalmio::script::invokeHost(target, member->dispatchId, InvokeKind::Get, {});
        // Get is declared to return 'v', so the value is wrapped whatever its own type is.
        return message.createReply(QVariant::fromValue(QDBusVariant(ToBus(value, member->result))));
    }
    // Refused here, before anything is invoked, so the client gets the standard D-Bus error and
    // not a script error.
    if (member->readOnly)
        return message.createErrorReply(QDBusError::PropertyReadOnly,
                                        QStringLiteral("%1 は読み取り専用のプロパティです。").arg(name));
    // The "ssv" signature guarantees a variant in third place; it is opened to compare the type
    // inside with the property's.
    const QVariant inner = in.value(2).value<QDBusVariant>().variant();
    const char *given = QDBusMetaType::typeToSignature(inner.metaType());
    // A one-character string with its terminator, as qstrcmp needs. Left is declared as Float and
    // expects "d", so a client that sends a 32-bit integer gets InvalidArgs.
    const char expected[] = {Signature(member->result), 0};
    if (!given || qstrcmp(given, expected) != 0)
        return message.createErrorReply(QDBusError::InvalidArgs,
                                        QStringLiteral("%1 の型は \"%2\" です（\"%3\" が渡されました）。")
                                            .arg(name, QLatin1String(expected), QLatin1String(given ? given : "")));
    // Members take pointers to their arguments, so the converted value needs a local variable that
    // lives until the call returns.
    Variant value = FromBus(inner);
    Variant *arguments[] = {&value};
    kalmio::script::invokeHost(target, member->dispatchId, InvokeKind::Put, arguments);
    // Set has no result; the empty reply tells the client that the put raised no error.
    return message.createReply();
}
