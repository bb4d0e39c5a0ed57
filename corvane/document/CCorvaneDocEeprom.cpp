// The board's EEPROM configuration records and the firmware code-version check of the document, over
// the record layer of corvane/acquisition/eeprom. UI thread only.

#include "corvane/document/CCorvaneDoc.h"

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/acquisition/eeprom/CodeVersionCheck.h"
#include "corvane/acquisition/eeprom/DeviceConfigRecords.h"
#include "corvane/document/UiServices.h"
#include "corvane/document/scan/ScanControl.h"
#include "platform/base/Log.h"

namespace corvane {

// The spectrum analyser's versions come through its own link.
bool CCorvaneDoc::CheckCodeVersion()
{
    CodeVersionVerdict verdict = JudgeCodeVersion(hardwareType, false, 0);
    if (CDevice* device = GetDevice(); hardwareType == kHardwareVna && device) {
        verdict = CheckVnaCodeVersion(*device);
    } else if (CMsaLink* link = GetMsaLink(); hardwareType == kHardwareAnalyser && link) {
        int major = 0, minor = 0;
        const bool read = link->Init(&major, &minor);
        verdict = JudgeCodeVersion(hardwareType, read, uint32_t(minor));
    }
    if (verdict.ok)
        return true;
    if (m_context.ui)
        m_context.ui->ShowMessageText(verdict.message, kMbOk);
    else
        logMessage("document", "%s", verdict.message.c_str());
    return false;
}

int CCorvaneDoc::ReadDeviceConfigRecord(uint32_t address, std::span<uint8_t, 16> record)
{
    CDevice* device = GetDevice();
    if (!device)
        return ValidDeviceConfigAddress(address) ? kRecordNotAvailable : kRecordBadAddress;
    DeviceEeprom board(*device);
    return corvane::ReadDeviceConfigRecord(board, hardwareType, address, record);
}

int CCorvaneDoc::WriteDeviceConfigRecord(uint32_t address, std::span<uint8_t, 16> record)
{
    CDevice* device = GetDevice();
    if (!device)
        return ValidDeviceConfigAddress(address) ? kRecordNotAvailable : kRecordBadAddress;
    DeviceEeprom board(*device);
    return corvane::WriteDeviceConfigRecord(board, hardwareType, address, record);
}

// Runs when the settings are applied and when a scan starts; a board is read once (by its serial
// number) unless its first record could not be read, so that the next attempt tries again.
bool CCorvaneDoc::LoadDeviceConfigRecords()
{
    if (hardwareType != kHardwareVna)
        return true;
    CDevice* device = GetDevice();
    if (!useEepromForHardwareConfig || !device)
        return false;
    std::string name;
    m_scan->Describe(&name, &currentBoardSerialNumber);
    if (currentBoardSerialNumber == lastBoardSerialNumber)
        return false;
    DeviceEeprom board(*device);
    const DeviceConfigLoad load = LoadDeviceConfigValues(board, hardwareType);
    if (!load.attempted)
        return false;
    const DeviceConfigValues& v = load.values;
    if (v.transmissionAdc) {
        transmissionAdc = *v.transmissionAdc;
        reflectionAdc = *v.reflectionAdc;
        ddsClockFrequency = *v.ddsClock;
    }
    if (v.minFrequency)
        minFreqBrek = *v.minFrequency;
    if (v.maxFrequency)
        maxFreqBrek = *v.maxFrequency;
    if (v.adcVoltsPerCount)
        adcVoltsPerCount = *v.adcVoltsPerCount;
    lastBoardSerialNumber = currentBoardSerialNumber;
    return load.complete;
}

} // namespace corvane
