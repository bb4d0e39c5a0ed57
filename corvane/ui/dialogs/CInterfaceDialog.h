#pragma once
// "Interface Configuration" (dialog 167): how the VNA is attached (USB, parallel port, TCP/IP or the
// custom plug-in) and that route's settings. Modal, on the caller's stack; OnOK checks every entry
// and writes the places only when all checks pass. Any place may be null.

#include "corvane/ui/base/IdDialog.h"

#include <cstdint>
#include <string>

namespace corvane {

class UiServices;

struct InterfacePlaces {
    int32_t* interfaceType = nullptr;  // "Interface Type ID": 1 USB, 2 parallel, 3 TCP/IP, 4 custom
    int32_t* portAddress = nullptr;    // "Parallel Port Address"
    std::string* portName = nullptr;   // "Parallel Port Name": "LPT1" .. "LPT9"
    int32_t* driver = nullptr;         // "Parallel Driver": 0 InpOut32, 1 WinIo
    int32_t* adcTimeout = nullptr;     // "ADC Timeout", microseconds
    int32_t* remoteAddress = nullptr;  // "Remote System IP Address": IPv4, first octet in the top byte
    int32_t* remotePort = nullptr;     // "Server Port Number"
    int32_t* dds9912 = nullptr;        // "9912 DDS"
    int32_t* usbInstance = nullptr;    // USB device instance 0-9
    // "Custom VNA DLL name" and the user's plug-in folder: choosing Custom confirms a library not
    // loaded before (asked once), the only way a plug-in comes to be loaded.
    const std::string* pluginName = nullptr;
    std::string pluginFolder;
};

class CInterfaceDialog : public IdDialog {
    Q_OBJECT
public:
    static constexpr int kMinimumPortAddress = 0x100;
    static constexpr int kMaximumPortAddress = 0xFFF8;

    CInterfaceDialog(QWidget* parent, UiServices* ui, const InterfacePlaces& places);

    bool OnOK() override;

private:
    void showStoredValues();
    // The custom interface's library: a bare name in the plug-in folder, confirmed by the user.
    bool confirmPlugin();

    UiServices* m_ui;
    InterfacePlaces m_places;
};

// The parallel-port address text as the dialog reads it: blanks removed, hexadecimal with or
// without "0x"; -1 when the text holds no hexadecimal number.
int ParsePortAddress(const std::string& text);
// Dotted IPv4 text, first octet in the top byte; missing or empty fields count as 0.
uint32_t ParseIpv4(const std::string& text);

} // namespace corvane
