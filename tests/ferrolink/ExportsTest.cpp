/*
 * Lists the built library's exported names with nm and requires them to equal a fixed set, so an
 * added, missing or changed signature fails the test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

// The library's dynamic symbol table holds the class's public members and the four plain entry
// points, and nothing of the layers linked into it.
TEST(FerrolinkExports, OnlyTheEighteenEntryPoints)
{
    const std::string command = std::string("nm -D --defined-only -C '") + FERROLINK_LIBRARY + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // A set, because a constructor or destructor can be listed under several symbols that demangle
    // to the same name.
    std::set<std::string> names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        // "<address> <type> <name>"
        const size_t first = text.find(' ');
        // Only the first two spaces separate fields; a demangled name can hold spaces itself, as
        // in Write(_VNA_TXBUFFER const*, int).
        const size_t second = first == std::string::npos ? first : text.find(' ', first + 1);
        if (second != std::string::npos)
            names.insert(text.substr(second + 1));
    }
    // If nm fails but still printed names, the test goes on to the comparison.
    if (pclose(pipe) != 0 && names.empty())
        GTEST_SKIP() << "nm is not available";
    const std::set<std::string> expected = {
        "VNADevice::VNADevice()",
        "VNADevice::~VNADevice()",
        "VNADevice::Init()",
        "VNADevice::Read(_VNA_RXBUFFER*)",
        "VNADevice::Write(_VNA_TXBUFFER const*, int)",
        "VNADevice::Start()",
        "VNADevice::Stop()",
        "VNADevice::GetDeviceId()",
        "VNADevice::GetSerialNumber()",
        "VNADevice::GetVersions()",
        "VNADevice::get_BytesReturned()",
        "VNADevice::get_Instance()",
        "VNADevice::set_Instance(int)",
        "VNADevice::get_State()",
        "Inp32",
        "Out32",
        "vnaread",
        "vnawrite",
    };
    EXPECT_EQ(names, expected);
}
