#pragma once
// "Set Display Frequencies & Time" (template 204): the displayed frequency range in MHz, the axis
// decimals, the per-division read-out and the TDR time range in µs. Modal, on the caller's stack;
// only OK writes through the pointers (each may be null: its control is disabled).

#include "corvane/ui/base/IdDialog.h"

#include <cstdint>

namespace corvane {

class CDialogSetDisplayFrequencies : public IdDialog {
    Q_OBJECT
public:
    CDialogSetDisplayFrequencies(QWidget* parent, double* start, double* stop, int32_t* linearDecimals,
                                 int32_t* logDecimals, int32_t* showPerDivision, double* tdrStart, double* tdrEnd,
                                 bool tdr);

    bool OnOK() override;

private:
    double* m_start;
    double* m_stop;
    int32_t* m_linearDecimals;
    int32_t* m_logDecimals;
    int32_t* m_showPerDivision;
    double* m_tdrStart;
    double* m_tdrEnd;
    bool m_tdr;
};

} // namespace corvane
