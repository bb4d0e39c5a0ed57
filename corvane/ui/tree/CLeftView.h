#pragma once
// The settings tree: the left pane of the main window. Groups of items built from the fixed item
// table, each item showing a tick, a radio choice or the kind of its action and, where it has one,
// the value of its setting; choosing an item performs its action and ends with the document's
// recompute. Created by the main frame's splitter (Qt parent); UI thread only. Registers with the
// document as its settings tree and unregisters when it goes.

#include "corvane/document/DocumentWindowsPort.h"
#include "corvane/document/LeftViewPort.h"

#include <QTreeWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QDialog;

namespace corvane {

class CCorvaneDoc;
class CEditNotes;
class TreeDocumentLink;

class CLeftView : public QTreeWidget, public LeftViewPort {
    Q_OBJECT
public:
    enum Group {
        kInstrumentMode, kDisplaySets, kDisplayLeft, kDisplayLeftTime, kDisplayRight, kDisplayRightTime,
        kTraceCalculation, kDisplayOptions, kPrintOptions, kCalibration, kReference, kLoadStore, kHardware,
        kColours, kTransverters, kNetwork, kSwitches, kDebug, kGroupCount
    };
    static constexpr int kDataRole = Qt::UserRole;      // the item's data word
    static constexpr int kImageRole = Qt::UserRole + 1; // the item's image index

    // Runs a modal dialog and returns its result; tests answer dialogs without an event loop.
    using ModalRunner = std::function<int(QDialog&)>;

    CLeftView(CCorvaneDoc& doc, TreeDocumentLink& link, QWidget* parent = nullptr);
    ~CLeftView() override;

    // Builds the whole tree once: groups by their visibility settings, their items, then the recompute.
    void OnInitialUpdate();

    // LeftViewPort
    void RefreshTree() override;
    void FillInstrumentModeGroup() override;
    void FillDisplayGroups() override;
    void CheckEquationStores(int code) override;
    void SetEqCctShown(bool shown) override { m_eqCctShown = shown ? 1 : 0; }

    void FillDisplayLeftGroup();
    void FillDisplayRightGroup();
    void FillDisplayLeftTimeGroup();
    void FillDisplayRightTimeGroup();
    void FillTraceCalculationGroup();
    void FillDisplayOptionsGroup();
    void FillPrintOptionsGroup();
    void FillCalibrationGroup();
    void FillReferenceGroup();
    void FillLoadStoreGroup();
    void FillHardwareGroup();
    void FillTransvertersGroup();
    void FillNetworkGroup();
    void FillSwitchGroup();
    void FillDebugGroup();

    QTreeWidgetItem* groupItem(Group group) const { return m_groups[size_t(group)]; }
    void SelectItem(QTreeWidgetItem* item);
    // What choosing `item` does (the selection-change handler with the Ctrl key state).
    void ChooseItem(QTreeWidgetItem* item, bool ctrl);
    // The info tip of an item; empty while "Display Info Tips" is off.
    QString InfoTip(const QTreeWidgetItem* item) const;

    // Leaves transverter `oldIndex` (its plan saved) for `newIndex` (0 the baseband): the frequency
    // limits become the new band and the new plan is the saved one, clipped to the band.
    void SelectTransverter(int oldIndex, int newIndex);

    bool EqCctShown() const { return m_eqCctShown != 0; }
    void setModalRunner(ModalRunner runner) { m_runModal = std::move(runner); }
    static int ItemImage(const QTreeWidgetItem* item);

protected:
    bool viewportEvent(QEvent* event) override;

private:
    // Filling.
    void clearGroup(QTreeWidgetItem* group);
    QTreeWidgetItem* addItem(QTreeWidgetItem* group, const QString& text, int image, uint32_t data);
    QTreeWidgetItem* addRecord(QTreeWidgetItem* group, int record, const QString& text, int image, int sub = 0);
    void fillColoursGroup();
    void fillSingleDisplayGroup(Group group, const std::vector<int>& records, bool rightAxis);
    void InsertSingleDisplayItems(const std::vector<int>& records, bool rightAxis, QTreeWidgetItem* parent);
    void InsertPairDisplayItems(const std::vector<int>& records, QTreeWidgetItem* parent);
    QString displayLabel(int record) const;
    int switchLineCount();

    // Choosing.
    void onCurrentChanged(QTreeWidgetItem* current);
    void queueRefresh();
    void finish(Group group, std::optional<std::pair<bool, bool>> recompute);
    void chooseDisplay(Group group, uint32_t value);
    void ToggleDisplayPair(uint32_t value, bool ctrl);
    void chooseInstrumentMode(int record, uint32_t value, uint32_t kind);
    void chooseDisplayOption(Group group, int record, uint32_t value);
    void chooseCalibration(int record, uint32_t value, uint32_t kind);
    void chooseReference(int record, uint32_t value, uint32_t kind);
    void showReportView();
    void showEqCctView();
    void showPrintNotes();
    void chooseFont(bool traceFont);
    void showCalibrationSummary();
    std::optional<int> chooseStore(bool offerScan);
    void chooseLoadStore(int record, uint32_t kind, int sub);
    void chooseColour(int position);
    void chooseTraceCalculation(int position, int record, uint32_t kind);
    void chooseDebug(uint32_t value);
    void chooseHardware(uint32_t value);
    void chooseInterface();
    void configureHardware();
    void afterHardwareAction();
    void chooseTransverter(const QString& text, int position);
    void chooseSwitch(int record, uint32_t value, uint32_t kind);
    void openInstrumentTool(uint32_t kind);
    void openDebugIo();
    void runCalibrateVvm();
    void openWindow(DocumentWindowsPort::Window which, const char* name);
    void notAvailable(const char* name);

    bool intPrompt(const char* prompt, int32_t minimum, int32_t maximum, int32_t& target);
    bool doublePrompt(const char* prompt, double minimum, double maximum, double& target, bool megahertz = false);
    int message(int stringId, unsigned style);

    CCorvaneDoc& m_doc;
    TreeDocumentLink& m_link;
    std::array<QTreeWidgetItem*, kGroupCount> m_groups{};
    std::array<QTreeWidgetItem*, 4> m_storeItems{};
    std::array<QPixmap, 14> m_images;
    uint8_t m_eqCctShown = 0;
    uint8_t m_ctrlHeld = 0;
    double m_upperLimitMHz = 0.0; // bound of the "LLC Q @ Freq (MHz)" prompt
    int m_switchLines = 1;        // read from the board while no run owns it
    bool m_filling = false;
    bool m_refreshQueued = false;
    CEditNotes* m_printNotes = nullptr;
    ModalRunner m_runModal;
};

} // namespace corvane
