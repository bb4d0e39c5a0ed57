/*
 * Turns configuration records into flat byte blocks and back. The writers append field by field
 * instead of copying structs, so neither struct padding nor the machine's byte order enters a
 * block. The loaders compare the size before they touch the output and then read each field at a
 * fixed offset. Those offsets must follow the order in which the writer appends, so a field added
 * on one side has to be added on the other and to the record's size.
 */
#include "corvane/document/config/ConfigBlocks.h"

#include "platform/base/ByteOrder.h"
#include "platform/base/Cp1252.h"

#include <algorithm>
#include <cstring>

namespace corvane {

namespace {

constexpr size_t kNameChars = 19; // names of 20 bytes, NUL-terminated

// Takes an absolute size, not a count of zeros. resize() can also shrink, so the size must not lie
// below the bytes already written.
void padTo(BlockBytes& out, size_t size) { out.resize(size, 0); }

// A name as 8-bit text of `field` bytes, at most field - 1 characters and NUL-filled.
void writeName(BlockBytes& out, const std::string& name, size_t field)
{
    // Converting before cutting matters: Windows-1252 has one byte per character, so the cut
    // cannot split a character as it could in UTF-8. A name of 25 characters keeps 19 in a field
    // of 20, which leaves a byte for the NUL.
    std::string text = utf8ToCp1252(name);
    text.resize(std::min(text.size(), field - 1));
    const size_t at = out.size();
    out.insert(out.end(), text.begin(), text.end());
    padTo(out, at + field);
}

std::string readName(const uint8_t* p, size_t maxChars)
{
    // Stops at the first NUL or after maxChars bytes, so a field without a NUL is still read
    // within its bounds. With kNameChars the twentieth byte is never looked at.
    size_t n = 0;
    while (n < maxChars && p[n] != 0)
        ++n;
    return cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(p), n));
}

} // namespace

BlockBytes SerializeTransverters(const TransverterArray& records)
{
    BlockBytes out;
    // Starting at 1 leaves record 0 out of the block. Each record takes 88 bytes: the flag padded
    // to 8, three doubles up to 32, the name up to 52 padded to 56, then four doubles.
    for (size_t i = 1; i < records.size(); ++i) {
        const TransverterRecord& r = records[i];
        const size_t at = out.size();
        write_u8(out, r.enabled);
        padTo(out, at + 8);
        write_f64le(out, r.localOscillator);
        write_f64le(out, r.bandLow);
        write_f64le(out, r.bandHigh);
        writeName(out, r.name, 20);
        padTo(out, at + 56);
        write_f64le(out, r.start);
        write_f64le(out, r.stop);
        write_f64le(out, r.centre);
        write_f64le(out, r.span);
    }
    return out;
}

bool LoadTransverters(BlockView b, TransverterArray& records)
{
    if (b.size() != kTransverterBlockBytes)
        return false;
    // Record 0 keeps its contents. Record 3 starts at (3 - 1) * 88 = 176 and its name at 208.
    // Bytes 56 to 87 of a record are passed over, so start, stop, centre and span hold what they
    // held before the load.
    for (size_t i = 1; i < records.size(); ++i) {
        const size_t at = (i - 1) * TransverterRecord::kBytes;
        TransverterRecord& r = records[i];
        r.enabled = b[at];
        r.localOscillator = read_f64le(b, at + 8);
        r.bandLow = read_f64le(b, at + 16);
        r.bandHigh = read_f64le(b, at + 24);
        r.name = readName(b.data() + at + 32, kNameChars);
    }
    return true;
}

BlockBytes SerializeSwitches(const SwitchArray& records)
{
    BlockBytes out;
    // Packed without padding: 3 flag bytes and 20 name bytes make 23, and 5 records make 115.
    for (const SwitchLineRecord& r : records) {
        write_u8(out, r.shown);
        write_u8(out, r.invert);
        write_u8(out, r.state);
        writeName(out, r.name, 20);
    }
    return out;
}

bool LoadSwitches(BlockView b, SwitchArray& records)
{
    if (b.size() != kSwitchBlockBytes)
        return false;
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t at = i * SwitchLineRecord::kBytes;
        records[i].shown = b[at];
        records[i].invert = b[at + 1];
        records[i].state = b[at + 2];
        records[i].name = readName(b.data() + at + 3, kNameChars);
    }
    return true;
}

BlockBytes SerializeAttenuators(const AttenuatorArray& records)
{
    BlockBytes out;
    for (const AttenuatorLineRecord& r : records) {
        write_u8(out, r.inUse);
        writeName(out, r.name, 20);
    }
    return out;
}

bool LoadAttenuators(BlockView b, AttenuatorArray& records)
{
    if (b.size() != kAttenuatorBlockBytes)
        return false;
    for (size_t i = 0; i < records.size(); ++i) {
        // The flag is at 0 and the name fills the next 20 bytes, so the second record begins at
        // 21.
        const size_t at = i * AttenuatorLineRecord::kBytes;
        records[i].inUse = b[at];
        records[i].name = readName(b.data() + at + 1, kNameChars);
    }
    return true;
}

BlockBytes SerializeFlagSets(std::span<const FlagSet128> sets)
{
    BlockBytes out;
    for (const FlagSet128& s : sets)
        for (uint32_t w : s.words)
            write_u32le(out, w);
    return out;
}

bool LoadFlagSets(BlockView b, std::span<FlagSet128> sets)
{
    // The caller's span sets the expected size, so two sets need exactly 32 bytes.
    if (b.size() != sets.size() * 16)
        return false;
    for (size_t i = 0; i < sets.size(); ++i)
        for (size_t w = 0; w < 4; ++w)
            sets[i].words[w] = read_u32le(b, i * 16 + w * 4);
    return true;
}

BlockBytes SerializePens(const PenArray& pens)
{
    BlockBytes out;
    for (const PenSetting& p : pens) {
        write_u32le(out, p.colour);
        write_u32le(out, p.width);
    }
    return out;
}

bool LoadPens(BlockView b, PenArray& pens)
{
    if (b.size() != kPenBlockBytes)
        return false;
    for (size_t i = 0; i < pens.size(); ++i) {
        pens[i].colour = read_u32le(b, i * 8);
        pens[i].width = read_u32le(b, i * 8 + 4);
    }
    // Comes after the loop because the block holds an entry for the last pen too, which would
    // otherwise win.
    pens.back() = PenSetting{0xFFFFFF, 1};
    return true;
}

BlockBytes SerializeDisplaySelections(const DisplaySelectionArray& records)
{
    BlockBytes out;
    // A record takes 40 bytes: the quantities at 0 and 4, the left words from 8 and the right
    // words from 24.
    for (const DisplaySelectionRecord& r : records) {
        write_i32le(out, r.leftQuantity);
        write_i32le(out, r.rightQuantity);
        for (uint32_t w : r.leftSelection.words)
            write_u32le(out, w);
        for (uint32_t w : r.rightSelection.words)
            write_u32le(out, w);
    }
    return out;
}

bool LoadDisplaySelections(BlockView b, DisplaySelectionArray& records)
{
    if (b.size() != kDisplaySelectionBlockBytes)
        return false;
    const DisplaySelectionArray defaults = DefaultDisplaySelections();
    // Each side is judged by itself, so a bad left quantity falls back to the default of its own
    // mode while a good right one is kept.
    auto quantity = [](int32_t q, int32_t otherwise) { return q >= -1 && q < kDisplayQuantityCount ? q : otherwise; };
    for (size_t m = 0; m < records.size(); ++m) {
        const size_t at = m * DisplaySelectionRecord::kBytes;
        DisplaySelectionRecord& r = records[m];
        r.leftQuantity = quantity(read_i32le(b, at), defaults[m].leftQuantity);
        r.rightQuantity = quantity(read_i32le(b, at + 4), defaults[m].rightQuantity);
        for (size_t w = 0; w < 4; ++w) {
            r.leftSelection.words[w] = read_u32le(b, at + 8 + 4 * w);
            r.rightSelection.words[w] = read_u32le(b, at + 24 + 4 * w);
        }
    }
    return true;
}

BlockBytes SerializeInt32s(std::span<const int32_t> values)
{
    BlockBytes out;
    for (int32_t v : values)
        write_i32le(out, v);
    return out;
}

bool LoadInt32s(BlockView b, std::span<int32_t> values)
{
    // Three values need exactly 12 bytes; any other length leaves them all as they were.
    if (b.size() != values.size() * 4)
        return false;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = read_i32le(b, i * 4);
    return true;
}

BlockBytes SerializeCursors(const CursorArray& records)
{
    BlockBytes out;
    for (const CursorRecord& r : records) {
        write_i32le(out, r.field0);
        write_i32le(out, r.field4);
        write_i32le(out, r.field8);
        // The reserved bytes go out as they were loaded, so their content survives a load and
        // save. These four also bring value16 to offset 16.
        out.insert(out.end(), std::begin(r.reserved12), std::end(r.reserved12));
        write_f64le(out, r.value16);
        write_i32le(out, r.field24);
        write_i32le(out, r.field28);
        out.insert(out.end(), std::begin(r.reserved32), std::end(r.reserved32));
    }
    return out;
}

bool LoadCursors(BlockView b, CursorArray& records)
{
    if (b.size() != kCursorBlockBytes)
        return false;
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t at = i * CursorRecord::kBytes;
        CursorRecord& r = records[i];
        r.field0 = read_i32le(b, at);
        r.field4 = read_i32le(b, at + 4);
        r.field8 = read_i32le(b, at + 8);
        std::memcpy(r.reserved12, b.data() + at + 12, 4);
        r.value16 = read_f64le(b, at + 16);
        r.field24 = read_i32le(b, at + 24);
        r.field28 = read_i32le(b, at + 28);
        std::memcpy(r.reserved32, b.data() + at + 32, 8);
    }
    return true;
}

BlockBytes SerializeLogFont(const LogFontRecord& f)
{
    BlockBytes out;
    // Five 32-bit values fill bytes 0 to 19 and eight single bytes 20 to 27, so the face name
    // starts at 28, where LoadLogFont() takes it from.
    for (int32_t v : {f.height, f.width, f.escapement, f.orientation, f.weight})
        write_i32le(out, v);
    for (uint8_t v : {f.italic, f.underline, f.strikeOut, f.charSet, f.outPrecision, f.clipPrecision, f.quality,
                      f.pitchAndFamily})
        write_u8(out, v);
    out.insert(out.end(), std::begin(f.faceName), std::end(f.faceName));
    return out;
}

bool LoadLogFont(BlockView b, LogFontRecord& f)
{
    if (b.size() != LogFontRecord::kBytes)
        return false;
    f.height = read_i32le(b, 0);
    f.width = read_i32le(b, 4);
    f.escapement = read_i32le(b, 8);
    f.orientation = read_i32le(b, 12);
    f.weight = read_i32le(b, 16);
    f.italic = b[20];
    f.underline = b[21];
    f.strikeOut = b[22];
    f.charSet = b[23];
    f.outPrecision = b[24];
    f.clipPrecision = b[25];
    f.quality = b[26];
    f.pitchAndFamily = b[27];
    std::memcpy(f.faceName, b.data() + 28, sizeof f.faceName);
    f.faceName[sizeof f.faceName - 1] = 0; // always a terminated name
    return true;
}

BlockBytes SerializeVvmCalibration(const VvmCalibrationTable& table)
{
    BlockBytes out;
    out.reserve(kVvmCalibrationBlockBytes);
    for (const VvmCalEntry& e : table)
        for (double v : {e.frequency, e.actual, e.adc1, e.adc2})
            write_f64le(out, v);
    return out;
}

bool LoadVvmCalibration(BlockView b, VvmCalibrationTable& table)
{
    if (b.size() != kVvmCalibrationBlockBytes)
        return false;
    for (size_t i = 0; i < table.size(); ++i) {
        const size_t at = i * VvmCalEntry::kBytes;
        // The braces fill the entry by position, so the order of the four reads has to agree with
        // both the member order and the writer's list.
        table[i] = {read_f64le(b, at), read_f64le(b, at + 8), read_f64le(b, at + 16), read_f64le(b, at + 24)};
    }
    return true;
}

bool LoadBooleanBytes(BlockView b, std::span<uint8_t> flags)
{
    // A block one byte too long is refused whole, with each flag left as it was.
    if (b.size() != flags.size())
        return false;
    for (size_t i = 0; i < flags.size(); ++i)
        flags[i] = b[i] != 0 ? 1 : 0;
    return true;
}

} // namespace corvane
