/*
 * Edits one trace equation in member variables that are copied to and from the controls as a block
 * by readControls and writeControls. Each handler that depends on what the user typed calls
 * readControls first, because the members are out of date as soon as a control changes.
 * CheckFormula compiles the formula member and shows the outcome; it runs when the dialog is
 * shown, on the check button and on OK. OnOK refuses a formula that does not compile, then stores
 * the equation and moves the formula to the front of the document's recent list.
 */
#include "corvane/ui/dialogs/CDialogEditEquation.h"

#include "corvane/document/CCorvaneDoc.h"
#include "platform/base/Cfmt.h"
#include "platform/base/Log.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

#include <filesystem>

namespace corvane {

namespace {

constexpr int kTemplate = 214;
constexpr int kRecent = 1267, kName = 1268, kFormula = 1269, kPolarForm = 1270, kSmithChart = 1271;
constexpr int kStatus = 1264, kCheckButton = 1265, kHelpButton = 1266;
constexpr const char* kHelpKeyword = "User Defined Display Functions";

} // namespace

// The members are loaded before the controls exist, and writeControls comes last because it looks
// up each control by id.
CDialogEditEquation::CDialogEditEquation(QWidget* parent, CCorvaneDoc* doc, int index)
    : IdDialog(parent, kTemplate), m_doc(doc), m_index(index)
{
    setWindowTitle(QStringLiteral("Edit Trace Equation"));
    if (storesIntoDocument()) {
        const size_t k = size_t(index);
        m_formula = doc->equations[k];
        m_name = doc->equationLabels[k];
        m_polarForm = doc->calcDisplayTypeFlags[k] != 0;
        m_smithChart = doc->equationSmithChart[k] != 0;
    }
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Name for this trace")), 0, 0);
    grid->addWidget(addItem(kName, new QLineEdit), 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Equation:")), 1, 0);
    grid->addWidget(addItem(kFormula, new QPlainTextEdit), 2, 0, 1, 3);
    grid->addWidget(addItem(kStatus, new QLabel), 3, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Recently Used Equations")), 4, 0);
    auto* recent = addItem(kRecent, new QComboBox);
    grid->addWidget(recent, 4, 1, 1, 2);
    grid->addWidget(addItem(kPolarForm, new QCheckBox(QStringLiteral("Show result as modulus and angle"))), 5, 0, 1, 3);
    grid->addWidget(addItem(kSmithChart, new QCheckBox(QStringLiteral("Show as Smith chart in polar view"))), 6, 0, 1,
                    3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* check = addItem(kCheckButton, buttons->addButton(QStringLiteral("Check Eqn"), QDialogButtonBox::ActionRole));
    auto* help = addItem(kHelpButton, buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole));
    setControlId(buttons->button(QDialogButtonBox::Ok), 1);
    setControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDialogEditEquation::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDialogEditEquation::reject);
    connect(check, &QPushButton::clicked, this, &CDialogEditEquation::OnCheck);
    connect(help, &QPushButton::clicked, this, &CDialogEditEquation::OnHelp);
    // The activated signal comes only from a choice by the user, so setCurrentIndex in
    // writeControls and OnShowWindow does not set off OnRecentSelected.
    connect(recent, &QComboBox::activated, this, &CDialogEditEquation::OnRecentSelected);
    grid->addWidget(buttons, 7, 0, 1, 3);
    writeControls();
}

// Guards each indexed access to the document's equation arrays. A null document or an index
// outside the range makes the dialog a plain editor that still checks formulas.
bool CDialogEditEquation::storesIntoDocument() const
{
    return m_doc && m_index >= 0 && m_index < int(kEquationCount);
}

void CDialogEditEquation::readControls()
{
    m_formula = utf8(itemAs<QPlainTextEdit>(kFormula)->toPlainText());
    m_name = utf8(itemAs<QLineEdit>(kName)->text());
    m_recentIndex = itemAs<QComboBox>(kRecent)->currentIndex();
    m_polarForm = itemAs<QCheckBox>(kPolarForm)->isChecked();
    m_smithChart = itemAs<QCheckBox>(kSmithChart)->isChecked();
}

void CDialogEditEquation::writeControls()
{
    itemAs<QPlainTextEdit>(kFormula)->setPlainText(qtext(m_formula));
    itemAs<QLineEdit>(kName)->setText(qtext(m_name));
    itemAs<QComboBox>(kRecent)->setCurrentIndex(m_recentIndex);
    itemAs<QCheckBox>(kPolarForm)->setChecked(m_polarForm);
    itemAs<QCheckBox>(kSmithChart)->setChecked(m_smithChart);
}

void CDialogEditEquation::showEvent(QShowEvent* event)
{
    IdDialog::showEvent(event);
    OnShowWindow();
}

// Rebuilds the recent list on each show, so showing the dialog again does not add the entries
// twice.
void CDialogEditEquation::OnShowWindow()
{
    auto* recent = itemAs<QComboBox>(kRecent);
    recent->clear();
    if (m_doc)
        for (const std::string& formula : m_doc->recentEquations)
            recent->addItem(qtext(formula));
    // Qt selects the first entry when items are added to an empty combo. Setting the index again
    // brings back the remembered choice, or no choice at -1.
    recent->setCurrentIndex(m_recentIndex);
    // Uses the member as it stands, so a stored formula that no longer compiles is reported as
    // soon as the dialog appears.
    CheckFormula();
}

// Works on m_formula, not on the edit control, so callers must run readControls first if the text
// may have changed. An error without a message of its own, id 0, is shown by number, as in "Error
// code 7". Success writes an empty text, which clears an earlier error.
bool CDialogEditEquation::CheckFormula()
{
    const bool compiled = m_parser.SetEquation(m_formula);
    QString status;
    if (!compiled) {
        const int id = EquationErrorMessageId(m_parser.errorCode);
        status = id ? tableText(id) : QString::fromStdString(cfmt("Error code %d", int(m_parser.errorCode)));
    }
    itemAs<QLabel>(kStatus)->setText(status);
    return compiled;
}

void CDialogEditEquation::OnCheck()
{
    readControls();
    CheckFormula();
}

void CDialogEditEquation::OnRecentSelected()
{
    // Fetches the chosen index and also saves the name and check boxes as they stand; without
    // this, writeControls below would put back their older values. Only the formula is replaced,
    // and it is not checked until the next check or OK.
    readControls();
    if (m_doc && m_recentIndex >= 0 && m_recentIndex < int(kRecentEquationCount))
        m_formula = m_doc->recentEquations[size_t(m_recentIndex)];
    writeControls();
}

// The local HTML manual beside the program, at the topic on user-defined functions; a manual without
// that anchor opens at its start.
void CDialogEditEquation::OnHelp()
{
    if (!m_doc) {
        logMessage("ui", "no help manual without a document");
        return;
    }
    const ApplicationContext& c = m_doc->Context();
    // The folder and file name are joined without a separator, so programFolder has to end in one.
    // With "C:/App/" and "Tool.exe" the result is "C:/App/Tool.html".
    const std::string file =
        c.programFolder + std::filesystem::path(c.applicationName).stem().string() + ".html";
    if (c.programFolder.empty() || !QFileInfo::exists(qtext(file))) {
        logMessage("ui", "no help manual at '%s'", file.c_str());
        return;
    }
    QUrl url = QUrl::fromLocalFile(qtext(file));
    url.setFragment(QString::fromLatin1(kHelpKeyword));
    QDesktopServices::openUrl(url);
}

bool CDialogEditEquation::OnOK()
{
    readControls();
    // Returning here leaves both the document and the recent list as they were, with the reason on
    // the status line.
    if (!CheckFormula())
        return false;
    // An empty name becomes one built from the index, so index 2 gives "Display 2".
    if (m_name.empty())
        m_name = cfmt("Display %d", m_index);
    if (storesIntoDocument()) {
        const size_t k = size_t(m_index);
        m_doc->equationLabels[k] = m_name;
        m_doc->equations[k] = m_formula;
        m_doc->calcDisplayTypeFlags[k] = m_polarForm ? 1 : 0;
        m_doc->equationSmithChart[k] = m_smithChart ? 1 : 0;
    }
    // Needs only a document, not a valid index, so a formula accepted without being stored as an
    // equation still enters the recent list.
    if (m_doc) {
        // Most recent first: an entry equal to the formula (or else the last) leaves, the rest move
        // down one place and the formula becomes the first.
        auto& recent = m_doc->recentEquations;
        // The search stops at the last place even without a match, so found is then the entry to
        // drop. The list must not be empty, or size() - 1 would wrap round. With A B C D, formula
        // C gives C A B D, and formula E gives E A B C.
        size_t found = 0;
        while (found < recent.size() - 1 && recent[found] != m_formula)
            ++found;
        // Runs from the back to the front so that each entry is moved on before its place is
        // overwritten.
        for (size_t i = found; i > 0; --i)
            recent[i] = std::move(recent[i - 1]);
        recent[0] = m_formula;
    }
    return true;
}

} // namespace corvane
