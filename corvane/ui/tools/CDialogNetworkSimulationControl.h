#pragma once
// "Network Simulation" (dialog 216): five sections from Port 1 to Port 2 (unused, an eight-element
// ladder, the scan or a store) and the port impedance, edited as copies of the document's calculation
// slots and handed to it on recalculation; saved to and loaded from ".Corvane.sim" files. Modeless,
// UI thread; created once by the main frame for the document, which keeps it until it goes.

#include "corvane/document/ToolWindowPort.h"
#include "corvane/document/processing/TraceCalcSlot.h"
#include "corvane/ui/base/IdDialog.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QSlider;

namespace corvane {

class CCorvaneDoc;
class LadderElementPicture;
class UiServices;

class CDialogNetworkSimulationControl : public IdDialog, public NetworkSimulationPort {
    Q_OBJECT
public:
    static constexpr int kTemplate = 216;
    static constexpr int kNetworkGroup = 1305;
    static constexpr int kFirstSectionList = 1274;    // 1274 to 1278: sections 1 to 5
    static constexpr int kFirstSectionRadio = 1029;   // 1029 to 1033
    static constexpr int kPortImpedanceEdit = 1015;
    static constexpr int kSynthesizeButton = 1360;
    static constexpr int kRecalculateButton = 1309;
    static constexpr int kLoadButton = 1442;
    static constexpr int kSaveButton = 1441;
    static constexpr int kCloseButton = 1;
    static constexpr int kNudgeTrackBar = 1375;
    static constexpr int kTextNetwork = 949;          // "Network %d"
    static constexpr int kDefaultNudgeSensitivity = 128;

    // Ids of one ladder position's controls (position 1 to 8, index 0 to 7).
    struct ElementIds {
        int picture, label, kindList, valueEdit, upDown;
    };
    static const std::array<ElementIds, kLadderPositions> kElementIds;

    // Runs the synthesis dialog modally; the default runs it with exec().
    using ModalRunner = std::function<int(QDialog&)>;

    CDialogNetworkSimulationControl(QWidget* parent, CCorvaneDoc* document);
    ~CDialogNetworkSimulationControl() override;

    // NetworkSimulationPort
    bool IsWindowVisible() const override { return isVisible(); }
    void DestroyWindow() override { deleteLater(); }
    // Copies the document's five slots and port impedance again, shows them and recalculates.
    void LoadFromDocument() override;

    // Data exchange. From the controls stops at the first field that holds no number (it says so
    // when on screen) and returns false; the fields before it are stored.
    void ExchangeToControls();
    bool ExchangeFromControls();

    // The edited section's element rows, pictures and group caption.
    void RefreshElements();
    // Hands the sections and the port impedance to the document, which recomputes the traces.
    void Recalculate();

    void OnSectionTypeChanged(int section);
    void OnEditedSectionChanged();
    void OnElementKindChanged();
    // The up-down of element `element` (0 to 7) proposes a change of position `delta`.
    void NudgeElement(int element, int delta);
    // A wheel step of `delta` (120 a notch) while the value edit of `element` has the focus.
    void WheelElement(int element, int delta);
    void RunSynthesis();
    void OnLoad();
    void OnSave();
    // Close: recalculates, then hides the window (the object stays with the document).
    void OnClose();

    CalcSlots& Sections() { return m_sections; }
    int EditedSection() const { return m_editedSection; }
    double PortImpedance() const { return m_portImpedance; }
    int NudgeSensitivity() const { return m_nudgeSensitivity; }
    void setModalRunner(ModalRunner runner) { m_runModal = std::move(runner); }
    // The document's message boxes and choosers, or null.
    UiServices* Ui() const;

    // Escape and the close box hide the window without recalculating.
    void reject() override { hide(); }
    void accept() override { OnClose(); }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void buildControls();
    void copyFromDocument();
    void scaleElement(int element, double step);
    std::optional<std::string> chooseFile(bool save);
    QRect du(int x, int y, int w, int h) const;

    CCorvaneDoc* m_document;
    CalcSlots m_sections;
    bool m_shown = false;   // set at the first showing
    double m_portImpedance = 50.0;
    int m_editedSection = 0;
    int m_nudgeSensitivity = 0;
    ModalRunner m_runModal;

    std::array<QComboBox*, kCalcSlotCount> m_sectionLists{};
    QButtonGroup* m_sectionRadios = nullptr;
    std::array<LadderElementPicture*, kLadderPositions> m_pictures{};
    std::array<QWidget*, kLadderPositions> m_pictureLabels{};
    std::array<QWidget*, kLadderPositions> m_rowLabels{};
    std::array<QComboBox*, kLadderPositions> m_kindLists{};
    std::array<QLineEdit*, kLadderPositions> m_valueEdits{};
    QSlider* m_trackBar = nullptr;
    QLineEdit* m_portImpedanceEdit = nullptr;
};

} // namespace corvane
