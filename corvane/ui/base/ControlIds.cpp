/*
 * Stores control ids as decimal object names and looks widgets up by them.
 */
#include "corvane/ui/base/ControlIds.h"

#include "corvane/res/StringTable.h"

namespace corvane {

void setControlId(QWidget* widget, int id)
{
    if (widget)
        widget->setObjectName(QString::number(id));
}

int controlId(const QWidget* widget)
{
    bool ok = false;
    const int id = widget ? widget->objectName().toInt(&ok) : 0;
    return ok ? id : 0;
}

QWidget* findControl(const QWidget* root, int id)
{
    if (!root)
        return nullptr;
    // Searches all levels below root but not root itself; with duplicate ids only one match is
    // returned.
    return root->findChild<QWidget*>(QString::number(id));
}

QString tableText(int id) { return QString::fromUtf8(LoadText(id)); }

} // namespace corvane
