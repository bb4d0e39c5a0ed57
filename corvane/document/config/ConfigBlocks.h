#pragma once
// Byte images of the configuration blocks, field by field, little-endian, and their loaders. A loader
// takes a block of exactly the stated size or returns false and changes nothing.

#include "corvane/document/config/ConfigRecords.h"

#include <cstdint>
#include <span>
#include <vector>

namespace corvane {

using BlockBytes = std::vector<uint8_t>;
using BlockView = std::span<const uint8_t>;

constexpr size_t kTransverterBlockBytes = TransverterRecord::kBytes * (kTransverterCount - 1); // 880
constexpr size_t kSwitchBlockBytes = SwitchLineRecord::kBytes * kSwitchCount;                     // 115
constexpr size_t kAttenuatorBlockBytes = AttenuatorLineRecord::kBytes * kAttenuatorCount;         // 168
constexpr size_t kPenBlockBytes = PenSetting::kBytes * kTracePenCount;                            // 168
constexpr size_t kDisplaySelectionBlockBytes = DisplaySelectionRecord::kBytes * kInstrumentModeCount; // 200
constexpr size_t kCursorBlockBytes = CursorRecord::kBytes * kCursorCount;                         // 120
constexpr size_t kVvmCalibrationBlockBytes = VvmCalEntry::kBytes * kVvmCalibrationEntries; // 3232

// Records 1-10, whole (the plan fields included).
BlockBytes SerializeTransverters(const TransverterArray& records);
// Records 1-10: enabled, local oscillator, band and name; the stored plan fields are not loaded.
bool LoadTransverters(BlockView block, TransverterArray& records);

BlockBytes SerializeSwitches(const SwitchArray& records);
bool LoadSwitches(BlockView block, SwitchArray& records);
BlockBytes SerializeAttenuators(const AttenuatorArray& records);
bool LoadAttenuators(BlockView block, AttenuatorArray& records);

// FlagSet128 values as their four 32-bit words, word 0 first.
BlockBytes SerializeFlagSets(std::span<const FlagSet128> sets);
bool LoadFlagSets(BlockView block, std::span<FlagSet128> sets);

BlockBytes SerializePens(const PenArray& pens);
// The last pen is always white of width 1.
bool LoadPens(BlockView block, PenArray& pens);

BlockBytes SerializeDisplaySelections(const DisplaySelectionArray& records);
// A quantity outside -1..66 takes the mode's default quantity.
bool LoadDisplaySelections(BlockView block, DisplaySelectionArray& records);

BlockBytes SerializeInt32s(std::span<const int32_t> values);
bool LoadInt32s(BlockView block, std::span<int32_t> values);

BlockBytes SerializeCursors(const CursorArray& records);
bool LoadCursors(BlockView block, CursorArray& records);

BlockBytes SerializeLogFont(const LogFontRecord& font);
bool LoadLogFont(BlockView block, LogFontRecord& font);

BlockBytes SerializeVvmCalibration(const VvmCalibrationTable& table);
bool LoadVvmCalibration(BlockView block, VvmCalibrationTable& table);

// One byte per flag: nonzero loads as 1.
bool LoadBooleanBytes(BlockView block, std::span<uint8_t> flags);

} // namespace corvane
