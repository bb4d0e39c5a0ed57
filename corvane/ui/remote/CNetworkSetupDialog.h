#pragma once
// "Configure Network Settings" (dialog 183): the port on which this instance serves its hardware.
// Modal, on the caller's stack; OnOK writes "Client Port Number".

#include "corvane/ui/base/IdDialog.h"

#include <cstdint>
#include <string>

namespace corvane {

// The document's network settings, in this order.
struct NetworkSettings {
    int32_t* remoteAddress = nullptr; // "Remote System IP Address"
    int32_t* serverPort = nullptr;    // "Server Port Number"
    int32_t* clientPort = nullptr;    // "Client Port Number"
};

class CNetworkSetupDialog : public IdDialog {
    Q_OBJECT
public:
    static constexpr int kTemplate = 183;
    static constexpr int kPortCombo = 1109;

    CNetworkSetupDialog(QWidget* parent, const NetworkSettings& settings);

    // "Client Port Number" := the port text as a decimal integer (0 when it is no number).
    bool OnOK() override;

private:
    NetworkSettings m_settings;
    std::string m_portText;
};

} // namespace corvane
