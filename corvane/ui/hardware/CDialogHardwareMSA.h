#pragma once
// "MSA Hardware Settings" (template 231): the spectrum analyser's hardware record — PLLs, DDS and
// second-LO plan, configuration, ADC, clocks, frequency bands and the resolution and video filter
// lists. Modal, on the caller's stack; works on a copy that OnOK writes back into the document.

#include "corvane/document/config/MsaHardwareRecord.h"
#include "corvane/ui/base/IdDialog.h"

#include <functional>

class QMenu;
class QTreeWidget;

namespace corvane {

class CCorvaneDoc;

class CDialogHardwareMSA : public IdDialog {
    Q_OBJECT
public:
    using ModalRunner = std::function<int(QDialog&)>;

    CDialogHardwareMSA(QWidget* parent, CCorvaneDoc* doc);

    // Runs the edit-filter dialog (exec() unless replaced, as tests do).
    void setModalRunner(ModalRunner runner) { m_runModal = std::move(runner); }

    // Reads every control and writes the copy back into the document's record.
    bool OnOK() override;
    void OnSetDefaults();
    // The configuration radios and the band combo.
    void OnConfigurationChanged();
    void OnBandChanged();

    // The filter lists (video: the video-filter list), `row` -1 for empty space.
    struct MenuStates {
        bool add, remove, moveUp, moveDown, edit;
    };
    MenuStates menuStates(bool video, int row) const;
    void OnListDoubleClick(bool video, int row);
    void OnAddFilter(bool video);
    void OnDeleteFilter(bool video, int row);
    void OnMoveFilter(bool video, int row, int delta);
    void OnEditFilter(bool video, int row);
    // The popup menu 235 as it opens on `row`; its actions carry their command ids.
    QMenu* filterMenu(bool video, int row);

    const MsaHardwareRecord& copy() const { return m_copy; }

private:
    void buildControls();
    void showValues();
    void readValues();
    void fillLists();
    void applyEnableStates();
    int32_t& countOf(bool video) { return video ? m_copy.videoFilterCount : m_copy.resolutionFilterCount; }
    int32_t countOf(bool video) const { return video ? m_copy.videoFilterCount : m_copy.resolutionFilterCount; }
    std::array<MsaFilterEntry, MsaHardwareRecord::kMaxFilters>& listOf(bool video)
    {
        return video ? m_copy.videoFilters : m_copy.resolutionFilters;
    }
    void removeAsResolution(bool video, int row);

    CCorvaneDoc* m_doc;
    MsaHardwareRecord m_copy;
    int m_shownBand;
    ModalRunner m_runModal;
    QMenu* m_menu;
};

} // namespace corvane
