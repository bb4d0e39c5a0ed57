#pragma once
// The firmware code-version check made before a measurement thread starts on USB or for the
// spectrum analyser: the verdict and, on refusal, the message to show. Pure; any thread.

#include <cstdint>
#include <string>

namespace corvane {

class CDevice;

// The least firmware code versions: the VNA's and the spectrum analyser's interface boards.
inline constexpr uint32_t kMinVnaCodeVersion = 0x22;
inline constexpr uint32_t kMinAnalyserCodeVersion = 0x24;

struct CodeVersionVerdict {
    bool ok = false;
    int messageId = 0;   // 721 (versions unreadable or no such hardware) or 722 (too old); 0 when ok
    std::string message; // the message's text, formatted
};

// hardwareType: "Hardware Type" (0 VNA, 1 spectrum analyser); readOk and codeVersion: the version read.
CodeVersionVerdict JudgeCodeVersion(int hardwareType, bool readOk, uint32_t codeVersion);
// Reads the VNA's versions through the facade and judges them.
CodeVersionVerdict CheckVnaCodeVersion(CDevice& device);

} // namespace corvane
