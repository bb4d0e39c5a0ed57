#pragma once
// What the pages ask of the desktop, replaceable by tests: message boxes by string id and the
// open-file chooser; and the helpers that give each control its numeric id as object name.
// Process-wide; UI thread.

#include <QString>
#include <QWidget>

#include <functional>
#include <string>

class QPlainTextEdit;

namespace corvane::fendrel {

struct FendrelUi {
    std::function<void(QWidget* parent, int textId)> message;
    // The chosen path of an existing file, empty on Cancel.
    std::function<QString(QWidget* parent, const QString& filter, const QString& defaultSuffix)> openFile;
};

FendrelUi& fendrelUi();

template <class T> T* withId(T* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

QString qtext(const std::string& text);
QString qtext(int textId);
// Box texts use CR LF line ends; the edit shows plain line breaks.
void setBoxText(QPlainTextEdit* box, const std::string& text);

} // namespace corvane::fendrel
