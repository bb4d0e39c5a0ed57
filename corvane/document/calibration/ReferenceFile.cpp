/*
 * Moves the standard models between memory and an INI text, driven by one table that pairs each
 * section and key with a model field. Loading applies the rows in table order and then brings
 * out-of-range values back to their defaults; saving merges the rows into the file's former text
 * and replaces the file atomically. Message numbers go back in the result.
 */
#include "corvane/document/calibration/ReferenceFile.h"

#include "corvane/document/calibration/CalibrationMessages.h"
#include "platform/profile/IniFile.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Cfmt.h"

#include <cmath>

namespace corvane {

namespace {

// One key of the file and the model field it fills. The default serves both a missing key and a
// value outside low..high, and the bounds count only when ranged is set. A row with read false is
// written but not loaded.
struct ReferenceRow {
    const char* section;
    const char* key;
    double StandardModels::*field;
    double loadDefault;
    bool ranged;
    double low, high;
    bool read;
};

// In file order.
constexpr ReferenceRow kRows[] = {
    {"Load Data", "Load Resistance", &StandardModels::rldOhms, 50.0, true, 0.1, 500.0, true},
    {"Load Data", "Load Inductance", &StandardModels::lldNh, 0.15, true, 0.0, 10.0, true},
    {"Load Data", "Load Capacitance", &StandardModels::cldPf, 0.23, true, 0.0, 10.0, true},
    {"Short Data", "Short Inductance", &StandardModels::lshNh, 0.0, true, 0.0, 10.0, true},
    {"Short Data", "Short Resistance", &StandardModels::rshOhms, 0.0, true, 0.0, 10.0, true},
    {"Open Data", "Open Capacitance", &StandardModels::copPf, 0.04, true, 0.0, 10.0, true},
    {"Low Loss Capacitor", "LLC Q", &StandardModels::qLlc, 10000.0, false, 0.0, 0.0, true},
    {"Low Loss Capacitor", "LLC F", &StandardModels::freqQLlcMHz, 1.0, false, 0.0, 0.0, true},
    {"Low Loss Capacitor", "LLC C", &StandardModels::cLlcPf, 300.0, false, 0.0, 0.0, false},
    {"System Data", "Z0", &StandardModels::systemReferenceZ, -9999.0, false, 0.0, 0.0, true},
};

// The Windows profile read used a 128-character buffer: a value of 126 characters or more was
// taken as an error.
constexpr size_t kMaxValueLength = 126;

bool isZ0(const ReferenceRow& row)
{
    return row.field == &StandardModels::systemReferenceZ;
}

} // namespace

bool ApplyReferenceText(std::string_view text, StandardModels& models, bool loadZ0)
{
    const IniFile profile = IniFile::Parse(text);
    for (const ReferenceRow& row : kRows) {
        if (!row.read)
            continue;
        std::optional<std::string> value = profile.Get(row.section, row.key);
        // Tested before the Z0 case, so an overlong "Z0" fails the load even when loadZ0 is false.
        if (value && value->size() >= kMaxValueLength)
            return false;
        if (isZ0(row)) {
            // A reference impedance must stay positive: a missing or unusable "Z0" keeps the present one.
            double z0 = value ? cstrtod(value->c_str()) : 0.0;
            if (loadZ0 && std::isfinite(z0) && z0 > 0.0)
                models.systemReferenceZ = z0;
            continue;
        }
        models.*row.field = value ? cstrtod(value->c_str()) : row.loadDefault;
    }
    return true;
}

void CheckReferenceRanges(StandardModels& models)
{
    for (const ReferenceRow& row : kRows) {
        double& v = models.*row.field;
        // The negated test also catches NaN, which fails both comparisons. Both bounds are
        // permitted: a load resistance of 500 stays, 600 becomes 50.
        if (row.ranged && !(v >= row.low && v <= row.high))
            v = row.loadDefault;
    }
}

std::string ReferenceText(const StandardModels& models, std::string_view existing)
{
    IniFile profile = IniFile::Parse(existing);
    for (const ReferenceRow& row : kRows)
        profile.WriteString(row.section, row.key, cfmt("%f", models.*row.field));
    return profile.Serialize();
}

ReferenceFileResult LoadReferenceFile(const std::string& fileName, StandardModels& models,
                                      bool loadZ0WithCalibrationData)
{
    ReferenceFileResult result;
    bool read = false;
    if (!fileName.empty()) {
        std::string text;
        read = readWholeFile(fileName, text, nullptr, size_t(1) << 20)
            && ApplyReferenceText(text, models, loadZ0WithCalibrationData);
        if (!read)
            result.messageId = kMsgReferenceLoadError;
    }
    // Needed after a failed load too, because ApplyReferenceText() may have stored some rows
    // before it gave up.
    CheckReferenceRanges(models);
    // A cancelled dialog leaves ok false with no message, which tells it apart from a load error.
    result.ok = read;
    return result;
}

ReferenceFileResult SaveReferenceFile(const std::string& fileName, const StandardModels& models)
{
    ReferenceFileResult result;
    std::string existing;
    if (!fileName.empty()) {
        readWholeFile(fileName, existing, nullptr, size_t(1) << 20);
        result.ok = writeFileAtomically(fileName, ReferenceText(models, existing));
    }
    if (!result.ok)
        result.messageId = kMsgReferenceSaveError;
    return result;
}

} // namespace corvane
