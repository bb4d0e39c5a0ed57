#pragma once
// The settings tree's fixed item table: records 1-296 (no record 0), each with its info tip, label,
// value and kind, whose meaning the record's group chooses. Immutable; any thread.

#include <cstdint>

namespace corvane {

struct SettingsTreeEntry {
    const char* Tooltip; // info-tip sentence; "" falls back to the item's text
    const char* Label;   // "" for the switch and attenuator lines, labelled with the document's names
    uint32_t Value;
    uint32_t Kind;
};

constexpr int kSettingsTreeRecordCount = 296;

// Record `record`, or null outside 1-296.
const SettingsTreeEntry* FindSettingsTreeEntry(int record);

// A tree item's data word: the record number in the low 16 bits, a sub-index (store 0-3) above.
constexpr uint32_t MakeItemData(int record, int subIndex = 0) { return uint32_t(record) | (uint32_t(subIndex) << 16); }
constexpr int ItemRecord(uint32_t data) { return int(data & 0xFFFF); }
constexpr int ItemSubIndex(uint32_t data) { return int(data >> 16); }

// Display-pair values: left type x 256 + right type, 255 for no type on that axis.
constexpr int kNoPairType = 255;
constexpr int PairLeft(uint32_t value) { return int((value >> 8) & 0xFF); }
constexpr int PairRight(uint32_t value) { return int(value & 0xFF); }

} // namespace corvane
