#pragma once
// "Select extended data formats" (template 195): which display quantities the extended data-file
// layout writes for each instrument mode; the marker measurements window uses it to choose its
// columns. Modal, on the caller's stack; OnOK replaces sets 0, 1, 3 and 4 of the five selections
// (set 2 is never written).

#include "corvane/document/records/FlagSet128.h"
#include "corvane/ui/base/IdDialog.h"

#include <array>
#include <cstdint>

namespace corvane {

class CDialogFilesaveTypes : public IdDialog {
    Q_OBJECT
public:
    static constexpr int kTemplate = 195;
    static constexpr int kStateCount = 51;
    static constexpr int kSetAll = 1143;
    static constexpr int kClearAll = 1144;

    // `titleId` 0 keeps the dialog's own title, else the window title is that string.
    CDialogFilesaveTypes(QWidget* parent, std::array<FlagSet128, 5>* selections, int titleId);
    bool OnOK() override;
    void OnSetAll(bool on);

private:
    void loadStates();
    void showStates();

    std::array<FlagSet128, 5>* m_selections;
    std::array<int32_t, kStateCount> m_states{};
};

} // namespace corvane
