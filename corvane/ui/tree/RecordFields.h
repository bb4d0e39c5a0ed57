#pragma once
// The fixed map from a settings-tree record to the document setting its item shows or toggles.
// UI thread only; the pointers are into the document and live as long as it.

#include <cstdint>

namespace corvane {

class CCorvaneDoc;

struct SettingRef {
    int32_t* integer = nullptr;
    double* real = nullptr;

    bool exists() const { return integer || real; }
    bool isOn() const { return integer ? *integer != 0 : real && *real != 0.0; }
    // Any nonzero value counts as on; a record without a setting does nothing.
    void toggle() const
    {
        if (integer)
            *integer = *integer ? 0 : 1;
    }
};

// The setting of record `record`; empty for records outside 1-296 and for those without one.
SettingRef GetRecordField(CCorvaneDoc& doc, int record);

} // namespace corvane
