#pragma once
// "Edit Filter" (template 234): one resolution or video filter entry of the analyser's hardware
// record, added, edited or marked deleted. Modal, on the caller's stack; OnOK writes the places it
// was given.

#include "corvane/ui/base/IdDialog.h"

#include <cstdint>
#include <string>

namespace corvane {

class UiServices;

class CDialogEditFilter : public IdDialog {
    Q_OBJECT
public:
    // Centre and bandwidth in Hz (a video filter's cut-off), delay in microseconds. A deleted entry
    // comes back with bandwidth -1.0.
    CDialogEditFilter(QWidget* parent, double* centre, double* bandwidth, uint32_t* delay, std::string* name,
                      bool videoList, bool editMode, UiServices* ui = nullptr);

    // Refuses a resolution filter's centre of 0 or less (message 1219) and, unless deleting, a
    // bandwidth of 0 or less (1220); then stores the values.
    bool OnOK() override;
    // "Guess Delay": one period of the bandwidth, at least 1 ms, when a bandwidth above 0 is entered.
    void OnGuessDelay();
    // "Delete Filter": marks the entry deleted and closes as OK.
    void OnDeleteFilter();

private:
    double* m_centre;
    double* m_bandwidth;
    uint32_t* m_delay;
    std::string* m_name;
    bool m_video;
    bool m_deleting = false;
    UiServices* m_ui;
};

} // namespace corvane
