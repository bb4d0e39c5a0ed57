#pragma once
// Controls addressed by their numeric control id: the id is the widget's object name, so dialogs,
// bars and tests find a control as `findControl(root, 1002)`. UI thread only.

#include <QString>
#include <QWidget>
#include <string>

namespace corvane {

void setControlId(QWidget* widget, int id);
// The id a widget carries, or 0 when its name is not a number.
int controlId(const QWidget* widget);
// The descendant of `root` with control id `id`, or null.
QWidget* findControl(const QWidget* root, int id);

template <class T> T* findControlAs(const QWidget* root, int id) { return qobject_cast<T*>(findControl(root, id)); }

// UTF-8 texts of the core to and from Qt strings.
inline QString qtext(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
inline std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }
// String-table text `id` as a Qt string.
QString tableText(int id);

} // namespace corvane
