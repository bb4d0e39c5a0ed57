#pragma once
// Small data sets and file helpers shared by the data-set file tests.

#include "corvane/document/files/DataSetFileTypes.h"
#include "corvane/document/records/ScanDataSet.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace corvane::test {

// Three points from 1 MHz to 3 MHz with distinct S-parameters; `validity` chooses the arrays kept.
inline void MakeThreePointSet(ScanDataSet& set, uint32_t validity = 15)
{
    set.Init();
    set.Allocate(3, true, true, false);
    set.start = 1e6;
    set.stop = 3e6;
    set.pointCount = 3;
    set.validity = validity;
    for (int i = 0; i < 3; ++i) {
        set.S11[i] = {0.5 - 0.1 * i, -0.25 + 0.05 * i};
        set.S21[i] = {0.8 - 0.2 * i, 0.3 * i};
        set.S12[i] = {0.01 * (i + 1), -0.02};
        set.S22[i] = {-0.2, 0.125 * i};
    }
}

// Display arrays filled with recognisable values: quantity q at point i is (q + 1) * (i + 1) / 8,
// quantity 7 is 0 at point 0 and quantity 8 is 1e20 (both out of range in the extended layout).
struct DisplayTable {
    std::vector<std::vector<double>> arrays;
    std::array<const double*, kFileDisplayQuantityCount> pointers{};

    explicit DisplayTable(int points)
        : arrays(kFileDisplayQuantityCount, std::vector<double>(static_cast<size_t>(points)))
    {
        for (int q = 0; q < kFileDisplayQuantityCount; ++q) {
            for (int i = 0; i < points; ++i)
                arrays[q][i] = (q + 1) * (i + 1) / 8.0;
            pointers[q] = arrays[q].data();
        }
        arrays[7][0] = 0.0;
        for (double& v : arrays[8])
            v = 1e20;
    }
    const double* const* data() const { return pointers.data(); }
};

inline std::string DataPath(const std::string& name)
{
    return std::string(CORVANE_TEST_DATA) + "/files/" + name;
}

inline std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

inline bool WriteBytes(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// A fresh temporary folder, removed with the object.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-files-XXXXXX").string();
        m_path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace corvane::test
