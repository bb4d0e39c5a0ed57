/*
 * Formats a double and checks the text by reading it back.
 */
#include "corvane/ui/dialogs/NumberText.h"

#include "platform/base/Cfmt.h"

namespace corvane {

QString numberText(double value)
{
    std::string text = cfmt("%.15g", value);
    // 0.1 passes with 15 digits; 0.1 + 0.2 would read back as 0.3, so it gets 17.
    if (cstrtod(text.c_str()) != value)
        text = cfmt("%.17g", value);
    return QString::fromStdString(text);
}

} // namespace corvane
