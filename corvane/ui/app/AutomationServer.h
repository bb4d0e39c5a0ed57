#pragma once
// The document's automation table exported on the session bus: object /Document, interface
// org.kelsworth.Corvane.Document, the properties as D-Bus properties and the methods by their export
// names; completion is the signal AutomationCompletion. Takes the name org.kelsworth.Corvane, or
// org.kelsworth.Corvane.Instance<pid> when another instance holds it. UI thread; owned by the
// application, borrows the document and its operations.

#include "corvane/document/AutomationCompletionPort.h"
#include "corvane/document/automation/AutomationTable.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>

namespace corvane {

class AutomationServer : public QDBusVirtualObject, public AutomationCompletionPort {
    Q_OBJECT
public:
    AutomationServer(CCorvaneDoc& doc, DocumentOperations& ops, const AutomationTable& table,
                     QObject* parent = nullptr);
    ~AutomationServer() override;

    // Registers the object and a bus name; false (with the reason logged) when the bus is not there.
    bool start(const QDBusConnection& connection);
    QString serviceName() const { return m_serviceName; }

    // Posts the completion a client named (its window message and arguments). The document posts
    // through PostCompletion once the server is registered with it (start).
    void emitCompletion(int message, int window, int wParam, int lParam);
    void PostCompletion(uint32_t window, uint32_t message, uint32_t wParam, uint32_t lParam) override;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    bool handleProperties(const QDBusMessage& message, const QDBusConnection& connection);
    bool handleMethod(const QDBusMessage& message, const QDBusConnection& connection);

    CCorvaneDoc& m_doc;
    DocumentOperations& m_ops;
    const AutomationTable& m_table;
    QDBusConnection m_connection;
    QString m_serviceName;
};

} // namespace corvane
