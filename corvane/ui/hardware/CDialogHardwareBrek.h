#pragma once
// "Brek Hardware Settings" (template 230): ADC assignment, DDS clock, frequency range and ADC volts per
// count, optionally kept in the interface board's EEPROM. Modal, on the caller's stack; OnOK writes
// the document's settings (and the EEPROM records when asked to).

#include "corvane/ui/base/IdDialog.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace corvane {

class CCorvaneDoc;

// The board's configuration records as the dialog reads and writes them (DeviceConfigResult codes).
class DeviceConfigAccess {
public:
    virtual ~DeviceConfigAccess() = default;
    virtual int Read(uint32_t address, std::span<uint8_t, 16> record) = 0;
    virtual int Write(uint32_t address, std::span<uint8_t, 16> record) = 0;
};

class CDialogHardwareBrek : public IdDialog {
    Q_OBJECT
public:
    // Probes the EEPROM once through `records` (the document's own records when null), which must
    // outlive the dialog.
    CDialogHardwareBrek(QWidget* parent, CCorvaneDoc* doc, DeviceConfigAccess* records = nullptr);
    ~CDialogHardwareBrek() override;

    // "Calibrate" runs this (the master-oscillator calibration on the document); the button stays
    // disabled without one. Afterwards the clock edit shows the document's clock.
    void setCalibrateRunner(std::function<void()> runner);

    // Checks clock and range against the "Limits" settings (message 1184 names the first failure) and
    // stores the values; with the EEPROM check on, the records are written too.
    bool OnOK() override;

    bool eepromAvailable() const { return m_eepromAvailable; }
    void OnReadEeprom();
    void OnWriteEeprom();

private:
    void loadFromEeprom();
    void storeToEeprom();
    void showValues();
    bool readValues();
    bool withinLimits(const char* item, double megahertz, double low, double high);

    CCorvaneDoc* m_doc;
    std::unique_ptr<DeviceConfigAccess> m_ownRecords;
    DeviceConfigAccess* m_records;
    std::function<void()> m_calibrate;
    double m_clock;     // MHz
    double m_minimum;   // MHz
    double m_maximum;   // MHz
    int m_transmission; // radio index: ADC - 1
    int m_reflection;
    double m_voltsPerCount;
    bool m_useEeprom;
    bool m_eepromAvailable = false;
};

} // namespace corvane
