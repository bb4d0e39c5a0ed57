/*
 * Turns a hardware type and a version reading into a verdict that either passes or carries a text
 * id and its message. CheckVnaCodeVersion does the device read and hands the outcome to
 * JudgeCodeVersion, which needs no device.
 */
#include "corvane/acquisition/eeprom/CodeVersionCheck.h"

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/document/records/InstrumentMode.h"
#include "corvane/res/StringTable.h"
#include "platform/base/Cfmt.h"

namespace corvane {

namespace {

constexpr int kTextVersionsUnreadable = 721;
constexpr int kTextVersionTooOld = 722;

} // namespace

CodeVersionVerdict JudgeCodeVersion(int hardwareType, bool readOk, uint32_t codeVersion)
{
    CodeVersionVerdict verdict;
    if ((hardwareType != kHardwareVna && hardwareType != kHardwareAnalyser) || !readOk) {
        verdict.messageId = kTextVersionsUnreadable;
        verdict.message = LoadText(kTextVersionsUnreadable);
        return verdict;
    }
    const uint32_t minimum = hardwareType == kHardwareVna ? kMinVnaCodeVersion : kMinAnalyserCodeVersion;
    // The minimum itself passes: the VNA accepts 0x22 and refuses 0x21.
    if (codeVersion < minimum) {
        verdict.messageId = kTextVersionTooOld;
        verdict.message = cfmt(LoadText(kTextVersionTooOld), unsigned(codeVersion), unsigned(minimum));
        return verdict;
    }
    verdict.ok = true;
    return verdict;
}

CodeVersionVerdict CheckVnaCodeVersion(CDevice& device)
{
    uint32_t id = 0, major = 0, minor = 0;
    const bool readOk = device.GetCodeVersions(&id, &major, &minor) != 0;
    // Only the minor number is judged. After a failed read it is not compared, because readOk is
    // tested first.
    return JudgeCodeVersion(kHardwareVna, readOk, minor);
}

} // namespace corvane
