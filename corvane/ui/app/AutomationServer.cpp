/*
 * Answers D-Bus calls on the document object by looking each member up in the automation table, so
 * no member has code of its own here. A call enters at handleMessage, goes on to the property or
 * the method handler, has its arguments converted to the declared types, runs through the table
 * and leaves as a reply or an error. Completions travel the other way: the document calls
 * PostCompletion, which sends a signal. Nothing reaches the bus until start has succeeded in
 * registering the object, and the destructor takes the registrations back.
 */
#include "corvane/ui/app/AutomationServer.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/automation/AutomationUiScope.h"
#include "corvane/ui/app/ShellRegistration.h"
#include "platform/base/Log.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QList>
#include <QVariantMap>
#include <unistd.h>

namespace corvane {

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// The error a refused property value is answered with.
constexpr const char* kRefusedError = "org.kelsworth.Corvane.Error.Refused";

// QtDBus may deliver an array still marshalled in a QDBusArgument, which only qdbus_cast can
// unpack; a variant that already holds the list is read directly.
template <class T> QList<T> listOf(const QVariant& v)
{
    if (v.canConvert<QDBusArgument>())
        return qdbus_cast<QList<T>>(v.value<QDBusArgument>());
    return v.value<QList<T>>();
}

// A D-Bus argument as the member's declared type; nothing when it does not fit.
std::optional<AutomationValue> fromDbus(const QVariant& v, AutomationType type)
{
    // Scalars must match exactly and are not converted: an integer 5 sent for a Double argument
    // has the meta type Int, so it yields nothing and the call is refused.
    switch (type) {
    case AutomationType::Long:
        if (v.metaType().id() == QMetaType::Int)
            return AutomationValue(int32_t(v.toInt()));
        break;
    case AutomationType::Double:
        if (v.metaType().id() == QMetaType::Double)
            return AutomationValue(v.toDouble());
        break;
    case AutomationType::Text:
        if (v.metaType().id() == QMetaType::QString)
            return AutomationValue(v.toString().toStdString());
        break;
    case AutomationType::DoubleArray: {
        const QList<double> list = listOf<double>(v);
        return AutomationValue(std::vector<double>(list.begin(), list.end()));
    }
    case AutomationType::LongArray: {
        const QList<int> list = listOf<int>(v);
        return AutomationValue(std::vector<int32_t>(list.begin(), list.end()));
    }
    case AutomationType::Void:
        break;
    }
    return std::nullopt;
}

// The alternative held by the value decides the D-Bus type, so a method's reply signature follows
// from what the table returned. A value holding none of the five alternatives becomes an invalid
// QVariant.
QVariant toDbus(const AutomationValue& value)
{
    if (auto* i = std::get_if<int32_t>(&value))
        return QVariant(int(*i));
    if (auto* d = std::get_if<double>(&value))
        return QVariant(*d);
    if (auto* s = std::get_if<std::string>(&value))
        return QVariant(QString::fromStdString(*s));
    if (auto* ad = std::get_if<std::vector<double>>(&value))
        return QVariant::fromValue(QList<double>(ad->begin(), ad->end()));
    if (auto* ai = std::get_if<std::vector<int32_t>>(&value))
        return QVariant::fromValue(QList<int>(ai->begin(), ai->end()));
    return {};
}

} // namespace

// QDBusConnection has no default constructor, so the member starts under a name that was never
// opened; isConnected() is then false, which emitCompletion and the destructor rely on until start
// puts the real connection in.
AutomationServer::AutomationServer(CCorvaneDoc& doc, DocumentOperations& ops, const AutomationTable& table,
                                   QObject* parent)
    : QDBusVirtualObject(parent), m_doc(doc), m_ops(ops), m_table(table),
      m_connection(QStringLiteral("corvane-unconnected"))
{
}

AutomationServer::~AutomationServer()
{
    // Done first, so that the document cannot post a completion into an object that is being taken
    // apart.
    m_doc.UnregisterAutomationCompletion(this);
    if (m_connection.isConnected()) {
        m_connection.unregisterObject(QString::fromLatin1(kAutomationObjectPath));
        if (!m_serviceName.isEmpty())
            m_connection.unregisterService(m_serviceName);
    }
}

bool AutomationServer::start(const QDBusConnection& connection)
{
    if (!connection.isConnected()) {
        logMessage("ui", "automation: no session bus (%s)", connection.lastError().message().toUtf8().constData());
        return false;
    }
    m_connection = connection;
    // From here on the document holds a pointer to this object, even if a later step fails; the
    // destructor withdraws it in either case.
    m_doc.RegisterAutomationCompletion(this);
    // The object is registered before the name, so a client that sees the name appear already
    // finds the object behind it.
    if (!m_connection.registerVirtualObject(QString::fromLatin1(kAutomationObjectPath), this)) {
        logMessage("ui", "automation: object %s cannot be registered", kAutomationObjectPath);
        return false;
    }
    const QString wellKnown = QString::fromLatin1(kAutomationService);
    if (m_connection.registerService(wellKnown))
        m_serviceName = wellKnown;
    else {
        // The second instance with process id 4711 takes the name ending in .Instance4711. The
        // word in front is needed because a part of a well-known bus name may not begin with a
        // digit.
        const QString instance = wellKnown + QStringLiteral(".Instance") + QString::number(::getpid());
        if (m_connection.registerService(instance))
            m_serviceName = instance;
        else
            logMessage("ui", "automation: no bus name could be taken");
    }
    return !m_serviceName.isEmpty();
}

void AutomationServer::PostCompletion(uint32_t window, uint32_t message, uint32_t wParam, uint32_t lParam)
{
    // The order changes here: the port passes the window first, the signal carries the message
    // first. The casts keep the bits, so 0xFFFFFFFF arrives at the client as -1.
    emitCompletion(int(message), int(window), int(wParam), int(lParam));
}

void AutomationServer::emitCompletion(int message, int window, int wParam, int lParam)
{
    if (!m_connection.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kAutomationObjectPath),
                                                     QString::fromLatin1(kAutomationInterface),
                                                     QStringLiteral("AutomationCompletion"));
    signal << message << window << wParam << lParam;
    m_connection.send(signal);
}

QString AutomationServer::introspect(const QString&) const
{
    // The description is made from the same table that answers the calls, so a member added there
    // shows up here without further work. The path plays no part.
    return QString::fromStdString(AutomationInterfaceXml(m_table, kAutomationInterface));
}

bool AutomationServer::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    // The client waits for the reply: nothing the call does may wait on a person.
    AutomationUiScope noQuestions(m_doc);
    // Property requests come in on the standard interface and name ours in their first argument,
    // which handleProperties checks. True means an answer, possibly an error, has been sent; false
    // leaves the message to QtDBus.
    if (message.interface() == kPropertiesInterface)
        return handleProperties(message, connection);
    // D-Bus lets a caller leave out the interface of a method call, so an empty one is taken as
    // ours.
    if (message.interface().isEmpty() || message.interface() == QString::fromLatin1(kAutomationInterface))
        return handleMethod(message, connection);
    return false;
}

bool AutomationServer::handleProperties(const QDBusMessage& message, const QDBusConnection& connection)
{
    const QList<QVariant> args = message.arguments();
    AutomationCall call{m_doc, m_ops};
    const QString ours = QString::fromLatin1(kAutomationInterface);
    // Returns true because sending the error has dealt with the message.
    auto refuse = [&](const QString& why) {
        connection.send(message.createErrorReply(QDBusError::InvalidArgs, why));
        return true;
    };
    if (args.isEmpty() || args[0].toString() != ours)
        return refuse(QStringLiteral("unknown interface"));
    const QString member = message.member();
    if (member == QStringLiteral("GetAll")) {
        QVariantMap all;
        // Properties without a getter are left out instead of failing the whole request.
        for (const AutomationMember& m : m_table.Members())
            if (m.kind == AutomationKind::Property && m.get)
                all.insert(QString::fromStdString(m.ExportName()), m.get(call));
        connection.send(message.createReply(QVariant::fromValue(all)));
        return true;
    }
    if (args.size() < 2)
        return refuse(QStringLiteral("missing property name"));
    const std::string name = args[1].toString().toStdString();
    if (member == QStringLiteral("Get")) {
        auto value = m_table.GetProperty(call, name);
        if (!value)
            return refuse(QStringLiteral("unknown property"));
        // The standard interface declares the value as a variant, hence the extra wrapping here
        // and the unwrapping in Set.
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(int(*value)))));
        return true;
    }
    if (member == QStringLiteral("Set") && args.size() == 3) {
        const QVariant value = args[2].value<QDBusVariant>().variant();
        if (value.metaType().id() != QMetaType::Int)
            return refuse(QStringLiteral("the property takes an i"));
        // Three outcomes: no result means the name is unknown, 0 means the value was taken, and
        // another number is a refusal passed on in the error text, so 3 reads "value refused: 3".
        const std::optional<int32_t> result = m_table.PutProperty(call, name, int32_t(value.toInt()));
        if (!result)
            return refuse(QStringLiteral("unknown property"));
        if (*result != 0) {
            connection.send(message.createErrorReply(QString::fromLatin1(kRefusedError),
                                                     QStringLiteral("value refused: ") + QString::number(*result)));
            return true;
        }
        connection.send(message.createReply());
        return true;
    }
    return refuse(QStringLiteral("unknown request"));
}

bool AutomationServer::handleMethod(const QDBusMessage& message, const QDBusConnection& connection)
{
    const AutomationMember* member = m_table.FindByName(message.member().toStdString());
    // A property's name called as a method is answered as unknown too.
    if (!member || member->kind != AutomationKind::Method) {
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
        return true;
    }
    std::vector<AutomationValue> in;
    const QList<QVariant> args = message.arguments();
    qsizetype next = 0;
    for (const AutomationArgument& a : member->arguments) {
        // Filled arguments are outputs: the client does not send them and gets them back in the
        // reply. For a member declared as long, filled array, double, the client sends two values,
        // which next counts as 0 and 1.
        if (a.filled)
            continue;
        std::optional<AutomationValue> v = next < args.size() ? fromDbus(args[next], a.type) : std::nullopt;
        // A missing or wrongly typed argument ends the call before Invoke, so the document is left
        // untouched.
        if (!v) {
            connection.send(message.createErrorReply(QDBusError::InvalidArgs, message.member()));
            return true;
        }
        in.push_back(std::move(*v));
        ++next;
    }
    AutomationCall call{m_doc, m_ops};
    AutomationResult result = m_table.Invoke(call, member->name, std::move(in));
    if (result.status != AutomationStatus::Ok) {
        connection.send(message.createErrorReply(QDBusError::InvalidArgs, message.member()));
        return true;
    }
    // Clients read the reply by position: the result first, unless the method is Void, then the
    // filled arguments in the order the table returned them.
    QList<QVariant> out;
    if (member->type != AutomationType::Void)
        out << toDbus(result.result);
    for (const AutomationValue& v : result.filled)
        out << toDbus(v);
    connection.send(message.createReply(out));
    return true;
}

} // namespace corvane
