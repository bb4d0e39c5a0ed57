#pragma once
// "Configure TDR" (dialog 240): the time-domain transform of the processed scan and the four stores
// (window, mode, time range in microseconds, windowing on the displayed span) and the time axis
// display (time or distance, velocity factor, round-trip time). Modal, on the caller's stack, UI
// thread; OK writes the five data sets and the document's TDR settings.

#include "corvane/ui/base/IdDialog.h"

#include <array>

namespace corvane {

class CCorvaneDoc;

class CDialogConfigureTDR : public IdDialog {
    Q_OBJECT
public:
    static constexpr int kRows = 5; // the processed scan, then stores 1-4
    enum Column { kWindow, kMode, kStart, kEnd, kOnDisplay, kColumns };
    static int ControlId(int row, Column column);

    // doc may be null: the controls then start empty and OK writes nothing.
    CDialogConfigureTDR(QWidget* parent, CCorvaneDoc* doc);

    void OnShowWindow();
    void OnDisplayKind();
    // A display time (0 start, 1 end) or distance edit changed.
    void OnTimeChanged(int which);
    void OnDistanceChanged(int which);
    bool OnOK() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Row {
        int window = 0;
        int mode = 0;
        double start = 0.0; // µs
        double end = 0.0;   // µs
        bool onDisplay = false;
    };
    bool readControls();
    void enableDisplayEdits();
    void setNumber(int id, double value);

    CCorvaneDoc* m_doc;
    std::array<Row, kRows> m_rows{};
    int m_displayKind = 0; // 0 time, 1 distance
    std::array<double, 2> m_displayTime{};     // µs
    std::array<double, 2> m_displayDistance{}; // metres
    double m_velocityFactor = 0.0;
    bool m_roundTrip = false;
    bool m_enable = true;
};

} // namespace corvane
