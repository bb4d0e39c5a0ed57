/*
 * Shows five calculation sections and a port impedance, lets the user edit one section's eight
 * ladder elements at a time, and hands the result to the document for recomputing. m_sections and
 * m_portImpedance are the working copy: ExchangeToControls writes them to the widgets,
 * ExchangeFromControls reads them back, and Recalculate copies them into the document. Since
 * Recalculate starts by reading the widgets, code that changes the working copy must call
 * ExchangeToControls first, or the old widget contents overwrite the change. The element rows and
 * the schematic show the section in m_editedSection, and RefreshElements fits them to its type.
 */
#include "corvane/ui/tools/CDialogNetworkSimulationControl.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/UiServices.h"
#include "corvane/document/files/SimulationFile.h"
#include "corvane/res/StringTable.h"
#include "corvane/ui/dialogs/DialogFields.h"
#include "corvane/ui/dialogs/NumberText.h"
#include "corvane/ui/tools/CDialogSynthesizeNetwork.h"
#include "corvane/ui/tools/LadderElementPicture.h"
#include "corvane/ui/tools/UpDownControl.h"
#include "platform/base/Cfmt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegion>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QWheelEvent>

#include <cmath>

namespace corvane {

// One row for each ladder position, in the field order of ElementIds: picture, label, kind list,
// value edit, up-down. The ids don't follow one regular step (the value edits run 1279, 1280,
// 1282, 1284, 1286, 1287), so they are looked up here and not computed from the position.
const std::array<CDialogNetworkSimulationControl::ElementIds, kLadderPositions>
    CDialogNetworkSimulationControl::kElementIds = {{
        {1308, 1342, 1327, 1279, 1373},
        {1304, 1343, 1328, 1280, 1377},
        {1311, 1344, 1329, 1282, 1378},
        {1310, 1345, 1330, 1284, 1379},
        {1312, 1346, 1331, 1286, 1380},
        {1313, 1347, 1332, 1287, 1381},
        {1314, 1348, 1333, 1288, 1382},
        {1315, 1349, 1334, 1289, 1383},
    }};

namespace {

// The template's dialog units in pixels (its font's base units, 6 x 13 pixels): the schematic's
// lines are drawn in client pixels that line up with the pictures at this scale.
constexpr double kDuX = 1.5;
constexpr double kDuY = 1.625;
constexpr int kWidthDu = 349;
constexpr int kHeightDu = 274;

struct Place {
    int x, y;
};
// Picture positions, in dialog units; shunt pictures 15 x 30, series and bridge pictures 36 x 14.
constexpr Place kPicturePlaces[kLadderPositions] = {{18, 78},  {33, 56},  {68, 78},  {83, 56},
                                                    {118, 78}, {132, 56}, {162, 78}, {83, 23}};
// Top of each element row in dialog units, 17 apart; buildControls places the row's number, kind
// list, value edit and up-down from it.
constexpr int kRowY[kLadderPositions] = {127, 144, 161, 178, 195, 212, 229, 246};

// The list index is stored directly as the section's type, so the order here is part of the data.
// buildControls appends four stores after these three entries, which makes "Store 1" index 3 and
// "Store 4" index 6.
constexpr const char* kSectionTypes[] = {"Unused", "Network Simulation", "Scan data", nullptr};
// The index is stored as the component's kind and later picks the picture's symbol, so entries
// can't be reordered without changing what existing sections mean.
constexpr const char* kKinds[] = {"none", "R(ohms)", "L(uH)", "C(pF)", nullptr};

// Takes the index from 0: 0, 2, 4 and 6 are the upright shunts, 1, 3 and 5 the series elements,
// and 7 the bridge, which is drawn lying down like a series element.
bool isShunt(int element) { return element % 2 == 0 && element != kLadderPositions - 1; }

// Schematic lines in client pixels: the rails, the shunt branches and the bridge.
constexpr QLine kRails[] = {{24, 102, 283, 102}, {24, 189, 283, 189}};
// Each branch runs through the middle of a shunt picture. The first picture starts at 18 units,
// pixel 27, and is 22 pixels wide, so its middle is near x = 39. Moving a picture in
// kPicturePlaces means moving its line too.
constexpr QLine kBranches[] = {{39, 102, 39, 189}, {114, 102, 114, 189}, {189, 102, 189, 189}, {256, 102, 256, 189}};
constexpr QPoint kBridge[] = {{31, 102}, {31, 48}, {276, 48}, {276, 102}};

const char* const kFileFilter = "Simulation Files (*.Corvane.sim)|*.Corvane.sim|All Files (*.*)|*.*||";

} // namespace

// Only the working copy is filled here; the widgets get their values from the first
// ExchangeToControls, made by LoadFromDocument or showEvent. Without a document the window can
// still be built, and the methods that need one return early.
CDialogNetworkSimulationControl::CDialogNetworkSimulationControl(QWidget* parent, CCorvaneDoc* document)
    : IdDialog(parent, kTemplate), m_document(document),
      m_runModal([](QDialog& dialog) { return dialog.exec(); })
{
    setWindowTitle(QStringLiteral("Network Simulation"));
    setModal(false);
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(int(kWidthDu * kDuX), int(kHeightDu * kDuY));
    QFont small = font();   // the template's 8-point font, which the dialog units are measured in
    small.setPointSize(8);
    setFont(small);
    buildControls();
    if (m_document) {
        copyFromDocument();
        m_portImpedance = m_document->simulationPortImpedance;
    }
}

// Takes this window out of the document's register as it goes. The document pointer is used here,
// so the document has to outlive the window.
CDialogNetworkSimulationControl::~CDialogNetworkSimulationControl()
{
    if (m_document)
        m_document->UnregisterToolWindow(this);
}

// Each product is cut down to a whole pixel separately: du(15, 7, 175, 115) gives x 22, y 11,
// width 262 and height 186.
QRect CDialogNetworkSimulationControl::du(int x, int y, int w, int h) const
{
    return QRect(int(x * kDuX), int(y * kDuY), int(w * kDuX), int(h * kDuY));
}

void CDialogNetworkSimulationControl::buildControls()
{
    auto* network = addItem(kNetworkGroup, new QGroupBox(QStringLiteral("Network 1"), this));
    network->setGeometry(du(15, 7, 175, 115));
    // The group box is a sibling of the controls inside it, not their parent, so it is put at the
    // bottom of the stacking order to keep it from covering them. The other two boxes are lowered
    // for the same reason.
    network->lower();

    for (int e = 0; e < kLadderPositions; ++e) {
        const ElementIds& ids = kElementIds[size_t(e)];
        const bool upright = isShunt(e);
        auto* picture = addItem(ids.picture, new LadderElementPicture(upright, this));
        const Place p = kPicturePlaces[e];
        picture->setGeometry(upright ? du(p.x, p.y, 15, 30) : du(p.x, p.y, 36, 14));
        m_pictures[size_t(e)] = picture;
        auto* number = addItem(ids.label, new QLabel(QString::number(e + 1), this));
        number->setGeometry(upright ? du(p.x - 7, p.y + 11, 6, 8) : du(p.x + 15, p.y - 9, 6, 8));
        m_pictureLabels[size_t(e)] = number;

        const int y = kRowY[e];
        auto* row = new QLabel(QString::number(e + 1), this);
        row->setGeometry(du(25, y + 2, 8, 8));
        m_rowLabels[size_t(e)] = row;
        auto* kind = addItem(ids.kindList, makeList(kKinds));
        kind->setParent(this);
        kind->setGeometry(du(35, y, 44, 14));
        m_kindLists[size_t(e)] = kind;
        // The activated signal comes from a user's choice and not from setCurrentIndex, so
        // ExchangeToControls can fill the lists without setting off these handlers.
        connect(kind, &QComboBox::activated, this, [this] { OnElementKindChanged(); });
        auto* value = addItem(ids.valueEdit, new QLineEdit(this));
        value->setGeometry(du(84, y, 51, 14));
        m_valueEdits[size_t(e)] = value;
        auto* upDown = addItem(ids.upDown, new UpDownControl(this));
        upDown->setGeometry(du(138, y, 10, 14));
        connect(upDown, &UpDownControl::deltaPos, this, [this, e](int d) { NudgeElement(e, d); });
    }

    m_trackBar = addItem(kNudgeTrackBar, new QSlider(Qt::Vertical, this));
    m_trackBar->setInvertedAppearance(true);   // 1, "High", at the top
    m_trackBar->setTickPosition(QSlider::NoTicks);
    // Bounds the exponent used in scaleElement: one up-down step is about 9.3 % at 1, 0.001 % at
    // 128 and about a billionth of the value at 255.
    m_trackBar->setRange(1, 255);
    m_trackBar->setGeometry(du(162, 152, 15, 99));
    auto* high = new QLabel(QStringLiteral("Nudge Sensitivity High"), this);
    high->setWordWrap(true);
    high->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    high->setGeometry(du(150, 128, 42, 24));
    auto* low = new QLabel(QStringLiteral("Low"), this);
    low->setAlignment(Qt::AlignHCenter);
    low->setGeometry(du(155, 252, 30, 9));

    auto* configuration = new QGroupBox(QStringLiteral("Simulation configuration"), this);
    configuration->setGeometry(du(197, 7, 139, 143));
    configuration->lower();
    auto* port1 = new QLabel(QStringLiteral("Port 1"), this);
    port1->setGeometry(du(252, 21, 30, 9));
    m_sectionRadios = new QButtonGroup(this);
    for (int k = 0; k < kCalcSlotCount; ++k) {
        const int y = 35 + 19 * k;
        auto* label = new QLabel(QString::number(k + 1), this);
        label->setGeometry(du(205, y + 2, 8, 8));
        // The store entries belong to the lists from the start, so that a section of a store type
        // survives an exchange made before the first showing.
        auto* list = addItem(kFirstSectionList + k, makeList(kSectionTypes));
        list->setParent(this);
        for (int s = 1; s <= 4; ++s)
            list->addItem(qtext(cfmt("Store %d", s)));
        list->setGeometry(du(215, y, 93, 14));
        m_sectionLists[size_t(k)] = list;
        connect(list, &QComboBox::activated, this, [this, k] { OnSectionTypeChanged(k); });
        auto* radio = addItem(kFirstSectionRadio + k, new QRadioButton(this));
        radio->setGeometry(du(316, y + 2, 12, 10));
        // The button id is the section index, which lets ExchangeFromControls take checkedId() as
        // the new m_editedSection.
        m_sectionRadios->addButton(radio, k);
    }
    connect(m_sectionRadios, &QButtonGroup::idClicked, this, [this] { OnEditedSectionChanged(); });
    auto* port2 = new QLabel(QStringLiteral("Port 2"), this);
    port2->setGeometry(du(252, 132, 30, 9));

    auto* impedances = new QGroupBox(QStringLiteral("Network simulation port impedances"), this);
    impedances->setGeometry(du(199, 153, 136, 34));
    impedances->lower();
    m_portImpedanceEdit = addItem(kPortImpedanceEdit, new QLineEdit(this));
    m_portImpedanceEdit->setGeometry(du(215, 168, 50, 14));
    // Typing stores the impedance once the text is a number; a half-typed entry is not complained
    // about here (the next recalculation does).
    connect(m_portImpedanceEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Text that doesn't parse leaves the last good impedance in place. RunSynthesis reads
        // m_portImpedance without an exchange, so it relies on this to see what was typed.
        if (const std::optional<double> v = parseDouble(utf8(text).c_str()))
            m_portImpedance = *v;
    });
    auto* ohms = new QLabel(QStringLiteral("ohms"), this);
    ohms->setGeometry(du(270, 170, 30, 9));

    struct Button {
        int id;
        const char* text;
        QRect place;
        void (CDialogNetworkSimulationControl::*handler)();
    };
    const Button buttons[] = {
        {kSynthesizeButton, "Synthesize Network", du(197, 193, 77, 14), &CDialogNetworkSimulationControl::RunSynthesis},
        {kRecalculateButton, "Recalculate Data", du(197, 217, 77, 14), &CDialogNetworkSimulationControl::Recalculate},
        {kLoadButton, "Load...", du(285, 193, 50, 14), &CDialogNetworkSimulationControl::OnLoad},
        {kSaveButton, "Save...", du(285, 217, 50, 14), &CDialogNetworkSimulationControl::OnSave},
        {kCloseButton, "Close", du(292, 253, 50, 14), &CDialogNetworkSimulationControl::OnClose},
    };
    for (const Button& b : buttons) {
        auto* button = addItem(b.id, new QPushButton(QString::fromUtf8(b.text), this));
        button->setGeometry(b.place);
        // Push buttons in a dialog are auto-default unless told otherwise, and one with the focus
        // would then take the Enter key. With that off, Close remains the default button.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.handler);
        if (b.id == kCloseButton)
            button->setDefault(true);
    }
}

// Callers must have checked m_document. Only the settings of each slot are copied, and the widgets
// are left as they are.
void CDialogNetworkSimulationControl::copyFromDocument()
{
    for (size_t k = 0; k < m_sections.size(); ++k)
        m_sections[k].CopySettingsFrom(m_document->calcSlots[k]);
}

// The port impedance comes along: whoever wrote the slots may have set it (the equivalent-circuit
// view's Simulate does), and the recalculation below writes the dialog's value back.
void CDialogNetworkSimulationControl::LoadFromDocument()
{
    if (!m_document)
        return;
    copyFromDocument();
    m_portImpedance = m_document->simulationPortImpedance;
    // This has to come before Recalculate, which reads the widgets first: in the other order the
    // old field contents would replace the slots just copied.
    ExchangeToControls();
    RefreshElements();
    Recalculate();
}

void CDialogNetworkSimulationControl::ExchangeToControls()
{
    for (int k = 0; k < kCalcSlotCount; ++k)
        m_sectionLists[size_t(k)]->setCurrentIndex(m_sections[size_t(k)].type);
    const TraceCalcSlot& edited = m_sections[size_t(m_editedSection)];
    for (int e = 0; e < kLadderPositions; ++e) {
        m_kindLists[size_t(e)]->setCurrentIndex(edited.components[size_t(e)].kind);
        m_valueEdits[size_t(e)]->setText(numberText(edited.components[size_t(e)].value));
        m_valueEdits[size_t(e)]->setCursorPosition(0);   // the leading digits in view
    }
    if (QAbstractButton* radio = m_sectionRadios->button(m_editedSection))
        radio->setChecked(true);
    // The slider holds its value within its range, so the initial sensitivity of 0 shows as 1
    // until showEvent sets the default.
    m_trackBar->setValue(m_nudgeSensitivity);
    m_portImpedanceEdit->setText(numberText(m_portImpedance));
}

// The element rows go to the section edited before the radio is read, so a radio change stores the
// rows of the section that was being edited.
bool CDialogNetworkSimulationControl::ExchangeFromControls()
{
    for (int k = 0; k < kCalcSlotCount; ++k)
        m_sections[size_t(k)].type = m_sectionLists[size_t(k)]->currentIndex();
    TraceCalcSlot& edited = m_sections[size_t(m_editedSection)];
    for (int e = 0; e < kLadderPositions; ++e)
        edited.components[size_t(e)].kind = m_kindLists[size_t(e)]->currentIndex();
    // Types and kinds are already stored when a value fails. If the third field holds no number,
    // the first two values are kept, while the radio, the sensitivity and the port impedance are
    // not read and m_editedSection stays.
    for (int e = 0; e < kLadderPositions; ++e)
        if (!readNumberField(this, m_valueEdits[size_t(e)], edited.components[size_t(e)].value))
            return false;
    // checkedId() is -1 while no radio is checked; the edited section is then kept, as -1 would
    // index outside m_sections.
    if (m_sectionRadios->checkedId() >= 0)
        m_editedSection = m_sectionRadios->checkedId();
    m_nudgeSensitivity = m_trackBar->value();
    return readNumberField(this, m_portImpedanceEdit, m_portImpedance);
}

// Works from m_sections and not from the widgets, so changed kinds or types must be exchanged
// before this call.
void CDialogNetworkSimulationControl::RefreshElements()
{
    if (!m_document)
        return;
    const TraceCalcSlot& edited = m_sections[size_t(m_editedSection)];
    const bool ladder = edited.type == kSlotLadder;
    item(kSynthesizeButton)->setEnabled(ladder);
    for (int e = 0; e < kLadderPositions; ++e) {
        // SymbolFor takes the position counted from 1, hence e + 1; a section that is no ladder
        // gets empty pictures.
        m_pictures[size_t(e)]->setSymbol(ladder ? LadderElementPicture::SymbolFor(e + 1, edited.components[size_t(e)].kind)
                                                : LadderElementPicture::Symbol::None);
        m_pictureLabels[size_t(e)]->setEnabled(ladder);
        m_rowLabels[size_t(e)]->setEnabled(ladder);
        m_kindLists[size_t(e)]->setEnabled(ladder);
        m_valueEdits[size_t(e)]->setEnabled(ladder);
    }
    itemAs<QGroupBox>(kNetworkGroup)->setTitle(qtext(cfmt(LoadText(kTextNetwork), m_editedSection + 1)));
    // paintEvent draws the schematic lines for a ladder section only, so a change of type or
    // section needs a repaint.
    update();
}

void CDialogNetworkSimulationControl::Recalculate()
{
    if (!m_document)
        return;
    // The result is not used: when a field holds no number, the recalculation goes on with the
    // values stored so far.
    ExchangeFromControls();
    for (size_t k = 0; k < m_sections.size(); ++k)
        m_document->calcSlots[k].CopySettingsFrom(m_sections[k]);
    m_document->simulationPortImpedance = m_portImpedance;
    // The slots and the port impedance are both in the document by now, so the two calls that
    // follow work from the new settings.
    m_document->InitCalcSlots();
    m_document->ApplySettings(true, true);
}

void CDialogNetworkSimulationControl::OnClose()
{
    Recalculate();
    // Recalculate returns no result, so the exchange is made again to learn whether the fields are
    // valid. A field without a number keeps the window open.
    if (ExchangeFromControls())
        hide();
}

void CDialogNetworkSimulationControl::showEvent(QShowEvent* event)
{
    IdDialog::showEvent(event);
    m_shown = true;
    m_trackBar->setRange(1, 255);
    // The sensitivity goes back to 128 at every showing, and the exchange below refills the fields
    // from m_sections. Element values typed before Escape and never exchanged are therefore
    // dropped, whereas a typed port impedance was stored at once.
    m_nudgeSensitivity = kDefaultNudgeSensitivity;
    ExchangeToControls();
    RefreshElements();
}

void CDialogNetworkSimulationControl::OnSectionTypeChanged(int section)
{
    // Stores the rows under the section edited so far, before m_editedSection moves. With section
    // 0 edited and list 2 set to "Network Simulation", the rows go to section 0, then section 2
    // becomes the edited one and its rows and radio are shown. The document sees nothing of this
    // until a recalculation.
    ExchangeFromControls();
    if (m_sections[size_t(section)].type == kSlotLadder)
        m_editedSection = section;
    RefreshElements();
    ExchangeToControls();
}

void CDialogNetworkSimulationControl::OnEditedSectionChanged()
{
    // Stores the old section's rows and then switches. If a value field holds no number the switch
    // doesn't happen, and the ExchangeToControls below puts the radio back on the old section.
    ExchangeFromControls();
    RefreshElements();
    ExchangeToControls();
}

void CDialogNetworkSimulationControl::OnElementKindChanged()
{
    ExchangeFromControls();
    RefreshElements();
}

// value x (1 + step / 10^(sensitivity / 32 + 1)); an exact 0 becomes 1.
void CDialogNetworkSimulationControl::scaleElement(int element, double step)
{
    // Picks up text typed but not yet stored, so the step applies to the number in the field.
    ExchangeFromControls();
    double& value = m_sections[size_t(m_editedSection)].components[size_t(element)].value;
    // With 100 in the field and sensitivity 128 the divisor is 10^5, so a step of 1 gives 100.001
    // and a step of -1 gives 99.999. A larger sensitivity means a finer step.
    value *= 1.0 + step / std::pow(10.0, m_nudgeSensitivity / 32.0 + 1.0);
    // Scaling can't move a zero, so it gets a starting value that further steps can change.
    if (value == 0.0)
        value = 1.0;
    ExchangeToControls();
    RefreshElements();
    Recalculate();
}

void CDialogNetworkSimulationControl::NudgeElement(int element, int delta)
{
    // Only the sign of delta counts: negative raises the value, anything else lowers it, by one
    // full step.
    if (element >= 0 && element < kLadderPositions)
        scaleElement(element, delta < 0 ? 1.0 : -1.0);
}

void CDialogNetworkSimulationControl::WheelElement(int element, int delta)
{
    // One notch of 120 is a step of 0.25, a quarter of an up-down click; wheel movements of less
    // than a notch scale in proportion.
    if (element >= 0 && element < kLadderPositions)
        scaleElement(element, delta / 480.0);
}

void CDialogNetworkSimulationControl::wheelEvent(QWheelEvent* event)
{
    QWidget* focus = focusWidget();
    for (int e = 0; e < kLadderPositions; ++e)
        if (focus && focus == m_valueEdits[size_t(e)])
            WheelElement(e, event->angleDelta().y());
    IdDialog::wheelEvent(event);
}

void CDialogNetworkSimulationControl::paintEvent(QPaintEvent* event)
{
    IdDialog::paintEvent(event);
    if (!m_shown || m_sections[size_t(m_editedSection)].type != kSlotLadder)
        return;
    // The lines stop at the pictures: an empty shunt or bridge position shows as a gap.
    QRegion clip(rect());
    // Picture geometries are in the dialog's client coordinates, the same ones the painter uses,
    // so they can be cut from the clip unconverted.
    for (const LadderElementPicture* picture : m_pictures)
        clip -= QRegion(picture->geometry());
    QPainter painter(this);
    painter.setClipRegion(clip);
    painter.setPen(palette().windowText().color());
    for (const QLine& line : kRails)
        painter.drawLine(line);
    for (const QLine& line : kBranches)
        painter.drawLine(line);
    painter.drawPolyline(kBridge, 4);
}

void CDialogNetworkSimulationControl::RunSynthesis()
{
    if (!m_document)
        return;
    TraceCalcSlot& section = m_sections[size_t(m_editedSection)];
    // The middle of the scan range: a scan from 10 to 30 gives 20.
    const double centre = (m_document->scanStart + m_document->scanStop) / 2.0;
    CDialogSynthesizeNetwork dialog(this, &section, m_portImpedance, centre, m_portImpedance);
    // The dialog is given a pointer into m_sections, so after OK the widgets are refilled from
    // there. The document is not recalculated here.
    if (m_runModal(dialog) == QDialog::Accepted) {
        ExchangeToControls();
        RefreshElements();
    }
}

UiServices* CDialogNetworkSimulationControl::Ui() const
{
    return m_document ? m_document->Context().ui : nullptr;
}

// Both file buttons: the chooser, then (OK or not) the exchange from the controls and the rows.
std::optional<std::string> CDialogNetworkSimulationControl::chooseFile(bool save)
{
    UiServices* ui = Ui();
    if (!ui)
        return std::nullopt;
    FileChoice choice;
    choice.filter = kFileFilter;
    choice.defaultExtension = "Corvane.sim";
    choice.confirmOverwrite = false;   // a save keeps the file's other contents
    std::optional<std::string> path = save ? ui->ChooseSaveFile(choice) : ui->ChooseOpenFile(choice);
    // Made after the chooser closes, so that OnSave writes what the fields hold. OnLoad then
    // passes the same sections to the loader.
    ExchangeFromControls();
    RefreshElements();
    return path;
}

void CDialogNetworkSimulationControl::OnLoad()
{
    const std::optional<std::string> path = chooseFile(false);
    if (!path)
        return;
    const SimulationFileResult result = LoadSimulationFile(*path, m_sections);
    if (!result.ok) {
        // A path is returned only when Ui() was there to ask for it, so it is used without another
        // check; OnSave relies on this too.
        Ui()->ShowMessage(result.messageId, kMbOk);
        return;
    }
    // The loaded sections must reach the widgets before Recalculate reads them back. The port
    // impedance isn't passed to the loader, so the dialog's own value stays in use.
    ExchangeToControls();
    RefreshElements();
    Recalculate();
}

void CDialogNetworkSimulationControl::OnSave()
{
    const std::optional<std::string> path = chooseFile(true);
    if (!path)
        return;
    const SimulationFileResult result = SaveSimulationFile(*path, m_sections);
    if (!result.ok)
        Ui()->ShowMessage(result.messageId, kMbOk);
}

} // namespace corvane
