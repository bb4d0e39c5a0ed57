/*
 * Converts calibration files to and from bytes and moves their contents into the calibration state
 * and settings. Reading has two stages: DecodeCalibrationFile fills a separate
 * CalibrationFileContents, and ApplyCalibrationFile copies it over only after decoding succeeded,
 * so a malformed file leaves the state as it was. The current format is a header of offsets and
 * sizes pointing at blocks; older versions are one fixed sequence. Writing produces the current
 * format only. readRecord and writeRecord share the record layout, and EncodeCalibrationFile and
 * ApplyCalibrationFile share the order of the five standards, so each pair must change together.
 */
#include "corvane/document/calibration/CalibrationFile.h"

#include "corvane/document/calibration/CalibrationMessages.h"
#include "corvane/document/calibration/ErrorCorrection.h"
#include "corvane/document/calibration/ErrorTerms.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Cfmt.h"
#include "platform/base/Cp1252.h"

#include <algorithm>
#include <new>

namespace corvane {

namespace {

// Twenty 32-bit words, matching the array w in both the decoder and the encoder.
constexpr size_t kHeaderBytes = 80;
constexpr size_t kHardwareBytes = 24;
constexpr size_t kModelBytes = 68;       // eight doubles and "LLC Q Mode"
constexpr size_t kModelBlockBytes = 76;  // ... and "System Reference Z"
// Start and stop as doubles, then validity and point count as 32-bit words: 8 + 8 + 4 + 4.
constexpr size_t kRecordHeaderBytes = 24;
constexpr size_t kComplexBytes = 16;
// The largest file the format can describe with 50001-point standards, plus generous notes.
constexpr size_t kMaxFileBytes = size_t(64) << 20;

// Bounds-checked little-endian cursor over the whole file.
class Cursor {
public:
    explicit Cursor(ByteView bytes) : m_bytes(bytes) {}
    // A position equal to the size is accepted: it is the end of the file, where has(0) still
    // holds. On failure the position does not move.
    bool seek(uint64_t at)
    {
        if (at > m_bytes.size())
            return false;
        m_pos = static_cast<size_t>(at);
        return true;
    }
    // The subtraction cannot wrap as long as m_pos stays within the file, so callers must ask has
    // for the full length before they read; the read methods advance without asking.
    bool has(uint64_t n) const { return n <= m_bytes.size() - m_pos; }
    uint32_t u32()
    {
        uint32_t v = read_u32le(m_bytes, m_pos);
        m_pos += 4;
        return v;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    double f64()
    {
        double v = read_f64le(m_bytes, m_pos);
        m_pos += 8;
        return v;
    }
    void complexArray(std::vector<Complex>& out, int32_t n)
    {
        out.resize(static_cast<size_t>(n));
        for (auto& c : out) {
            // The real part is read in its own statement because the order in which function
            // arguments are evaluated is unspecified; two f64() calls in one argument list could
            // swap the parts.
            double re = f64();
            c = Complex(re, f64());
        }
    }
    ByteView bytes(size_t n)
    {
        ByteView v = m_bytes.subspan(m_pos, n);
        m_pos += n;
        return v;
    }

private:
    ByteView m_bytes;
    size_t m_pos = 0;
};

bool readHardware(Cursor& c, CalibrationFileContents& out)
{
    if (!c.has(kHardwareBytes))
        return false;
    std::array<int32_t, 6> hw{};
    for (auto& v : hw)
        v = c.i32();
    out.hardware = hw;
    return true;
}

bool readModels(Cursor& c, CalibrationFileContents& out)
{
    if (!c.has(kModelBytes))
        return false;
    StoredModels m;
    for (auto& v : m.values)
        v = c.f64();
    m.llcQMode = c.i32();
    out.models = m;
    return true;
}

// Returns 0 or the id of the message that explains the failure. The point count is checked for
// sign, then against the limit, then against the bytes left, all before an array is resized, so a
// corrupt count cannot cause a huge allocation.
int readRecord(Cursor& c, StandardRecord& r)
{
    if (!c.has(kRecordHeaderBytes))
        return kMsgCalibrationNotLoaded;
    r.start = c.f64();
    r.stop = c.f64();
    r.validity = c.u32();
    r.pointCount = c.i32();
    if (r.pointCount < 0)
        return kMsgCalibrationNotRecognised;
    if (r.pointCount > kMaxCalibrationPoints)
        return kMsgTooManyPoints;
    // S11 and S21 are always stored; S22 and S12 only when their validity bit is set. With S22
    // alone and 10 points, 3 arrays of 16-byte values need 480 bytes.
    uint64_t arrays = 2 + ((r.validity & kValidS22) ? 1 : 0) + ((r.validity & kValidS12) ? 1 : 0);
    if (!c.has(arrays * kComplexBytes * static_cast<uint64_t>(r.pointCount)))
        return kMsgCalibrationNotLoaded;
    c.complexArray(r.S11, r.pointCount);
    c.complexArray(r.S21, r.pointCount);
    if (r.validity & kValidS22)
        c.complexArray(r.S22, r.pointCount);
    if (r.validity & kValidS12)
        c.complexArray(r.S12, r.pointCount);
    return 0;
}

int readRecords(Cursor& c, CalibrationFileContents& out)
{
    // The list is sized before reading, so it is non-empty even when a record fails; only the
    // returned status tells whether the records are complete.
    out.standards.resize(5);
    for (auto& r : out.standards) {
        if (int status = readRecord(c, r))
            return status;
    }
    return 0;
}

// From word 12 on, the header holds pairs of offset and size: hardware, models, standards, notes.
// A size of 0 means the block is absent, and its offset is then ignored.
int decodeVersion11(ByteView bytes, CalibrationFileContents& out)
{
    Cursor c(bytes);
    if (!c.has(kHeaderBytes))
        return kMsgCalibrationNotLoaded;
    std::array<uint32_t, 20> w{};
    for (auto& v : w)
        v = c.u32();
    out.modeWord = static_cast<int32_t>(w[3]);
    out.modeSettings = true;
    // A size too small for the block is a malformed header and gives "not recognised"; a block
    // that runs past the end of the file gives "not loaded".
    if (w[13] != 0) {
        if (w[13] < kHardwareBytes)
            return kMsgCalibrationNotRecognised;
        if (!c.seek(w[12]) || !readHardware(c, out))
            return kMsgCalibrationNotLoaded;
    }
    if (w[15] != 0) {
        if (w[15] < kModelBytes)
            return kMsgCalibrationNotRecognised;
        if (!c.seek(w[14]) || !readModels(c, out))
            return kMsgCalibrationNotLoaded;
        // The size was checked to be at least 68, so the subtraction cannot wrap. A block of 76
        // bytes or more carries the reference impedance; one of 68 to 75 leaves referenceZ unset,
        // and the current value is then kept on applying.
        if (w[15] - kModelBytes >= 8) {
            if (!c.has(8))
                return kMsgCalibrationNotLoaded;
            out.referenceZ = c.f64();
        }
    }
    if (w[17] != 0) {
        // The stored size only says that standards exist. Their real extent follows from the point
        // counts and validity bits, and readRecord checks each against the end of the file.
        if (!c.seek(w[16]))
            return kMsgCalibrationNotLoaded;
        if (int status = readRecords(c, out))
            return status;
    }
    // A notes block that the file does not hold leaves the notes empty; it does not fail the load.
    out.notes = std::string();
    if (w[19] != 0 && c.seek(w[18]) && c.has(w[19])) {
        ByteView text = c.bytes(w[19]);
        // The text ends at the first zero byte, or at the end of the block when there is none.
        auto end = std::find(text.begin(), text.end(), uint8_t(0));
        out.notes->assign(text.begin(), end);
    }
    return 0;
}

// All these versions end with the five standards. Before them come: in 7, the mode word; in 8,
// mode word and models; in 9, hardware and mode word; in 10, hardware, mode word and models. Notes
// are never set here, so applying such a file keeps the current notes.
int decodeOlder(ByteView bytes, CalibrationFileContents& out)
{
    Cursor c(bytes);
    // Skips the two signature words and the version; the caller has already made sure that these
    // 12 bytes exist.
    c.seek(12);
    uint32_t v = out.version;
    if ((v == 9 || v == 10) && !readHardware(c, out))
        return kMsgCalibrationNotLoaded;
    if (!c.has(4))
        return kMsgCalibrationNotLoaded;
    out.modeWord = c.i32();
    if (v == 8 || v == 10) {
        out.modeSettings = true;
        if (!readModels(c, out))
            return kMsgCalibrationNotLoaded;
    }
    return readRecords(c, out);
}

void writeRecord(Bytes& out, const ScanDataSet& s)
{
    // A negative count is written as 0, because readRecord rejects negative counts.
    int32_t n = std::max(s.pointCount, 0);
    write_f64le(out, s.start);
    write_f64le(out, s.stop);
    write_u32le(out, s.validity);
    write_i32le(out, n);
    auto writeArray = [&](const std::vector<Complex>& a) {
        for (int32_t i = 0; i < n; ++i) {
            // An array shorter than the point count is padded with zeros, so the record always has
            // the length its header implies.
            Complex v = static_cast<size_t>(i) < a.size() ? a[static_cast<size_t>(i)] : Complex();
            write_f64le(out, v.real());
            write_f64le(out, v.imag());
        }
    };
    writeArray(s.S11);
    writeArray(s.S21);
    if (s.validity & kValidS22)
        writeArray(s.S22);
    if (s.validity & kValidS12)
        writeArray(s.S12);
}

// The stored arrays replace the standard's points; the arrays keep at least their former size, so
// that the capacity the document allocated stays in place. Arrays the record lacks are left alone.
void applyRecord(StandardRecord& r, ScanDataSet& s, uint8_t flagByte)
{
    s.start = r.start;
    s.stop = r.stop;
    s.validity = r.validity;
    s.pointCount = r.pointCount;
    auto take = [](std::vector<Complex>& dst, const std::vector<Complex>& src) {
        // Grows but never shrinks: 40 stored points going into an array of 100 replace the first
        // 40 and leave the rest, which pointCount then excludes.
        if (dst.size() < src.size())
            dst.resize(src.size());
        std::copy(src.begin(), src.end(), dst.begin());
    };
    take(s.S11, r.S11);
    take(s.S21, r.S21);
    if (r.validity & kValidS22)
        take(s.S22, r.S22);
    if (r.validity & kValidS12)
        take(s.S12, r.S12);
    // The three plan flags are rebuilt from the file while other axis flags survive. flagByte is
    // bits 16 to 23 of the mode word, hence the masks shifted down by 16.
    uint32_t flags = s.axisFlags & ~(kPlanLogarithmic | kPlanRfiv | kPlanReference);
    if (flagByte & (kModeWordLogarithmic >> 16))
        flags |= kPlanLogarithmic;
    if (flagByte & (kModeWordRfiv >> 16))
        flags |= kPlanRfiv;
    if (flagByte & (kModeWordReference >> 16))
        flags |= kPlanReference;
    s.axisFlags = flags;
}

} // namespace

int DecodeCalibrationFile(ByteView bytes, CalibrationFileContents& out)
{
    // Clears what an earlier decode left, so optional blocks the file lacks stay unset. After a
    // failure the contents may be partly filled and must not be applied.
    out = CalibrationFileContents();
    if (bytes.size() < 12 || read_u32le(bytes, 0) != kCalibrationSignature0
        || read_u32le(bytes, 4) != kCalibrationSignature1)
        return kMsgCalibrationNotRecognised;
    out.version = read_u32le(bytes, 8);
    if (out.version < 7 || out.version > kCalibrationFileVersion)
        return kMsgOldCalibrationFormat;
    int status = 0;
    try {
        status = out.version == kCalibrationFileVersion ? decodeVersion11(bytes, out) : decodeOlder(bytes, out);
    } catch (const std::bad_alloc&) {
        return kMsgNoMemory;
    }
    // Bits 8 to 15 of the mode word are range-checked for every version, including those that do
    // not set modeSettings.
    if (status == 0 && ((static_cast<uint32_t>(out.modeWord) >> 8) & 0xFF) > kMaxSParamCalibrationMode)
        status = kMsgCalibrationNotRecognised;
    return status;
}

// Blocks are appended in order while their offsets are noted in w, and the header is filled in
// last. With hardware and models both saved, the standards start at 80 + 24 + 76 = 180; with
// neither, at 80.
Bytes EncodeCalibrationFile(const CalibrationState& state, const CalibrationSettings& settings, bool withNotes)
{
    std::array<uint32_t, 20> w{};
    w[0] = kCalibrationSignature0;
    w[1] = kCalibrationSignature1;
    w[2] = kCalibrationFileVersion;
    w[3] = static_cast<uint32_t>(state.calibrationModeWord);
    Bytes out(kHeaderBytes, 0);
    if (settings.saveModeWithCalData) {
        w[12] = kHeaderBytes;
        w[13] = kHardwareBytes;
        // The order must match the indexes h[0] to h[5] in ApplyCalibrationFile.
        for (int32_t v : {settings.alwaysDoDualScan, settings.instrumentMode, settings.currentAttenuator,
                          settings.switchS0, settings.switchS1, settings.performReverseScan})
            write_i32le(out, v);
    }
    if (settings.saveStdsDataInCalFiles) {
        const StandardModels& m = state.models;
        w[14] = static_cast<uint32_t>(out.size());
        w[15] = kModelBlockBytes;
        for (double v : {m.copPf, m.rshOhms, m.lshNh, m.rldOhms, m.lldNh, m.cldPf, m.qLlc, m.freqQLlcMHz})
            write_f64le(out, v);
        write_i32le(out, m.llcQMode);
        write_f64le(out, m.systemReferenceZ);
    }
    w[16] = static_cast<uint32_t>(out.size());
    for (const ScanDataSet* s : {&state.throughStandard, &state.loadStandard, &state.shortStandard,
                                 &state.openStandard, &state.llcStandard})
        writeRecord(out, *s);
    w[17] = static_cast<uint32_t>(out.size()) - w[16];
    if (withNotes) {
        std::string text = utf8ToCp1252(state.calibrationNotes);
        // find returns npos, the largest size_t, when there is no zero character, so min then
        // keeps the full length. Cutting at an embedded zero matches the reader, which stops there
        // too.
        text.resize(std::min(text.size(), text.find('\0')));
        w[18] = w[16] + w[17];
        // The size includes the terminator, so empty notes are stored as size 1 and stay distinct
        // from size 0, no notes block.
        w[19] = static_cast<uint32_t>(text.size() + 1);
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
    }
    for (size_t i = 0; i < w.size(); ++i)
        store_u32le(out.data() + 4 * i, w[i]);
    return out;
}

CalibrationFileResult ApplyCalibrationFile(CalibrationFileContents& in, const std::string& fileName,
                                           CalibrationState& state, CalibrationSettings& settings)
{
    CalibrationFileResult result;
    uint32_t word = static_cast<uint32_t>(in.modeWord);
    uint8_t flagByte = static_cast<uint8_t>(word >> 16);
    state.calibrationModeWord = in.modeWord;
    // The mode word packs three bytes: 0x010203 gives flag byte 1, sParamCalibrationMode 2 and
    // chooseCdsHarmonicMode 3.
    if (in.modeSettings) {
        settings.sParamCalibrationMode = static_cast<int32_t>((word >> 8) & 0xFF);
        settings.chooseCdsHarmonicMode = static_cast<int32_t>(word & 0xFF);
        state.calibrationFlagByte = flagByte;
    }
    // Hardware, models and reference impedance each need both the block in the file and the user's
    // setting to load it; otherwise the current values stay.
    if (in.hardware && settings.loadModeWithCalData) {
        const auto& h = *in.hardware;
        settings.alwaysDoDualScan = h[0];
        settings.instrumentMode = h[1];
        settings.currentAttenuator = h[2];
        settings.switchS0 = h[3];
        settings.switchS1 = h[4];
        settings.performReverseScan = h[5];
    }
    if (in.models && settings.loadStdsDataWithCalFiles) {
        StandardModels& m = state.models;
        const auto& v = in.models->values;
        m.copPf = v[0];
        m.rshOhms = v[1];
        m.lshNh = v[2];
        m.rldOhms = v[3];
        m.lldNh = v[4];
        m.cldPf = v[5];
        m.qLlc = v[6];
        m.freqQLlcMHz = v[7];
        m.llcQMode = in.models->llcQMode;
    }
    if (in.referenceZ && settings.loadZ0WithCalibrationData)
        state.models.systemReferenceZ = *in.referenceZ;
    // Without a standards block the standards in the state are kept, and the error terms below are
    // computed from them.
    if (!in.standards.empty()) {
        ScanDataSet* targets[] = {&state.throughStandard, &state.loadStandard, &state.shortStandard,
                                  &state.openStandard, &state.llcStandard};
        for (size_t i = 0; i < 5; ++i) {
            StandardRecord& r = in.standards[i];
            // The largest point count and the presence of S22 or S12 data are gathered across all
            // five standards for the caller.
            result.largestStandard = std::max(result.largestStandard, r.pointCount);
            result.reverseArrays |= (r.validity & (kValidS22 | kValidS12)) != 0;
            applyRecord(r, *targets[i], flagByte);
        }
    }
    if (in.notes)
        state.calibrationNotes = cp1252ToUtf8(*in.notes);
    // Must follow the updates of models, reference impedance and standards, since it works from
    // the state alone.
    ComputeErrorTerms(state);

    settings.currentCalibFile = fileName;
    state.calibrationValid = 1;
    settings.rfivModeInUse = (word & kModeWordRfiv) ? 1 : 0;
    settings.useRefMode = (word & kModeWordReference) ? 1 : 0;
    // The two modes exclude each other. The values already copied stay in place, but the return
    // comes before the calibration is mapped to the scan.
    if (settings.rfivModeInUse && settings.useRefMode) {
        result.messages = {kMsgReferenceAndRfiv, kMsgCalibrationNotLoaded};
        return result;
    }
    MapCalibrationToScan(state, settings);
    result.ok = true;
    return result;
}

CalibrationFileResult ReadCalibrationFile(const std::string& fileName, bool reportMissing, CalibrationState& state,
                                          CalibrationSettings& settings)
{
    CalibrationFileResult result;
    if (fileName.empty()) {
        result.messages = {kMsgCalibrationNotLoaded};
        return result;
    }
    std::string bytes;
    if (!readWholeFile(fileName, bytes, nullptr, kMaxFileBytes)) {
        if (reportMissing)
            result.messages = {kMsgCalibrationNotOpened};
        return result;
    }
    CalibrationFileContents contents;
    ByteView view(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    int status = DecodeCalibrationFile(view, contents);
    // A file that fails at the signature gets this one message. If the version was read and a
    // later check failed, the specific message is followed by "not loaded", which is not repeated
    // when it is itself the status.
    if (status == kMsgCalibrationNotRecognised && (bytes.size() < 12 || contents.version == 0)) {
        result.messages = {status};
        return result;
    }
    if (status != 0) {
        if (status != kMsgCalibrationNotLoaded)
            result.messages.push_back(status);
        result.messages.push_back(kMsgCalibrationNotLoaded);
        return result;
    }
    return ApplyCalibrationFile(contents, fileName, state, settings);
}

CalibrationFileResult WriteCalibrationFile(const std::string& fileName, bool withNotes, CalibrationState& state,
                                           CalibrationSettings& settings)
{
    CalibrationFileResult result;
    // An empty name returns without a message or error text.
    if (fileName.empty())
        return result;
    Bytes bytes = EncodeCalibrationFile(state, settings, withNotes);
    std::string error;
    if (!writeFileAtomically(fileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                             &error)) {
        result.errorText = cfmt("Error '%s' occurred whilst tying to write calibration data to file '%s'",
                                error.c_str(), fileName.c_str());
        return result;
    }
    // The current file name and the valid flag change only after the write succeeded, so a failed
    // save leaves them as they were.
    settings.currentCalibFile = fileName;
    state.calibrationValid = 1;
    result.ok = true;
    return result;
}

} // namespace corvane
