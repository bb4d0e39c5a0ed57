/*
 * Holds the fixed table of settings-tree entries and looks them up by record number. The number is
 * not stored in the row: it is the row's position counted from 1, and the other parts of the tree
 * code use these numbers directly, so a row may not be inserted, removed or moved on its own. The
 * value column depends on the sort of entry. For a single display quantity it is the quantity's
 * code, and for a pair it is left * 256 + right: 6427 is 25 * 256 + 27, S11 (dB) with S21 (dB). A
 * low byte of 255 marks a pair without a right quantity, as in 1791 = 6 * 256 + 255 for VSWR.
 */
#include "corvane/ui/tree/SettingsTreeEntry.h"

namespace corvane {

namespace {

// Tooltip, label, value, kind; in record order from 1.
const SettingsTreeEntry kEntries[kSettingsTreeRecordCount] = {
    {"This control sets the instrument mode (Reflection, Transmission, Signal Gen etc)", "Instrument Mode", 4, 0x0}, // 1
    {"Choose a pair of quantities to display on the left and right axes", "Display Sets", 3, 0x4}, // 2
    {"Choose the quantities shown against the left axis", "Display Left", 3, 0x0}, // 3
    {"Choose the quantities shown against the right axis", "Display Right", 3, 0x0}, // 4
    {"Options that change how the display looks", "Display Options", 2, 0x0}, // 5
    {"Calibration data, calibration files and calibration options", "Calibration", 6, 0x0}, // 6
    {"Values of the calibration standards in use", "Reference Standards", 6, 0x0}, // 7
    {"Save and load scans, stores and data files", "Load & Store Data", 6, 0x0}, // 8
    {"Settings of the VNA hardware and its interface", "VNA Hardware", 2, 0x0}, // 9
    {"Choose the colours of the traces, markers, grid and background", "Choose Trace Colours", 8, 0x0}, // 10
    {"Choose or configure a transverter for the frequency range in use", "Transverters", 2, 0x2}, // 11
    {"Configure client / server network settings (under construction)", "Network Settings", 10, 0x3}, // 12
    {"Measure reflection at the VNA port", "Reflection", 0, 0x0}, // 13
    {"Measure transmission through the device under test", "Transmission", 1, 0x0}, // 14
    {"Measure transmission and reflection with both detectors", "Dual Detector Trans/Refl", 2, 0x0}, // 15
    {"Use the spectrum analyser hardware", "Spectrum Analyser", 4, 0x0}, // 16
    {"Open the signal generator window", "Signal Generator", 5, 0x1}, // 17
    {"Choose this item to change \"Graticule\"", "Graticule", 256, 0x2}, // 18
    {"Choose this item to change \"Scan Progress Bar\"", "Scan Progress Bar", 0, 0x2}, // 19
    {"Choose this item to change \"Autoscale on Display Change\"", "Autoscale on Display Change", 0, 0x2}, // 20
    {"Choose this item to change \"Snap to 125 on Autoscale\"", "Snap to 125 on Autoscale", 0, 0x2}, // 21
    {"Choose this item to change \"Snap to 125\"", "Snap to 125", 512, 0x2}, // 22
    {"Choose this item to change \"Audio Cues\"", "Audio Cues", 5, 0x2}, // 23
    {"Show the scan as a table of values", "Report View", 6, 0x2}, // 24
    {"Show the equivalent circuit view", "Equivalent Circuits", 7, 0x2}, // 25
    {"Choose this item to change \"Auto Refine Eq Cct\"", "Auto Refine Eq Cct", 0, 0x2}, // 26
    {"Choose this item to change \"Invert RL display\"", "Invert RL display", 512, 0x2}, // 27
    {"Show these info tips", "Display Info Tips", 0, 0x2}, // 28
    {"Choose this item to change \"Vertical Divisions\"", "Vertical Divisions", 1, 0x1}, // 29
    {"Choose this item to change \"Horizontal Divisions\"", "Horizontal Divisions", 257, 0x1}, // 30
    {"The number of ADC conversions averaged per scan point", "Trace Averages", 1, 0x10}, // 31
    {"Choose this item to change \"Print Pen Width\"", "Print Pen Width", 513, 0x1}, // 32
    {"Choose this item to change \"Display Pen Width\"", "Display Pen Width", 769, 0x1}, // 33
    {"Choose this item to change \"Configure Transverters\"", "Configure Transverters", 2, 0x0}, // 34
    {"Choose this item to change \"None\"", "None", 0, 0x0}, // 35
    {"", "Transmission uses ADC", 0, 0x0}, // 36
    {"", "Reflection uses ADC", 0, 0x0}, // 37
    {"Choose this item to change \"ADC Step Delay (µs)\"", "ADC Step Delay (µs)", 2, 0x1}, // 38
    {"Choose this item to change \"Sweep Start Delay (µs)\"", "Sweep Start Delay (µs)", 3, 0x1}, // 39
    {"Choose this item to change \"ADC Speed\"", "ADC Speed", 6, 0x0}, // 40
    {"", "Clock", 0, 0x0}, // 41
    {"", "Maximum Frequency", 0, 0x0}, // 42
    {"", "Minimum Frequency", 0, 0x0}, // 43
    {"Choose the interface the VNA is connected through", "Hardware Interface", 11, 0x0}, // 44
    {"Choose this item to change \"Choose CDS/Harmonic mode\"", "Choose CDS/Harmonic mode", 12, 0x0}, // 45
    {"Choose this item to change \"Load DDS during ADC\"", "Load DDS during ADC", 13, 0x4}, // 46
    {"Choose this item to change \"Save Scan to Store\"", "Save Scan to Store %d", 7, 0x1}, // 47
    {"Choose this item to change \"Save Simulation to Store ...\"", "Save Simulation to Store ...", 7, 0x2}, // 48
    {"Choose this item to change \"Save Simulation to File...\"", "Save Simulation to File...", 7, 0x8}, // 49
    {"Choose which port the reflection quantities are taken from", "Reflection data port", 0, 0x10}, // 50
    {"Choose this item to change \"Save Scan to File...\"", "Save Scan to File...", 7, 0x4}, // 51
    {"Choose this item to change \"Load File to Store ...\"", "Load File to Store ...", 6, 0x20}, // 52
    {"Choose this item to change \"Save Store to File...\"", "Save Store to File...", 7, 0x10}, // 53
    {"Choose this item to change \"Do LLC calibration\"", "Do LLC calibration", 0, 0x2}, // 54
    {"Choose this item to change \"Label Freq Gridlines\"", "Label Freq Gridlines", 256, 0x2}, // 55
    {"Choose this item to change \"Display Store\"", "Display Store %d", 0, 0x40}, // 56
    {"Choose this item to change \"Label Vert. Gridlines\"", "Label Vert. Gridlines", 256, 0x2}, // 57
    {"Choose this item to change \"Set Reference Mode configuration\"", "Set Reference Mode configuration", 17, 0x0}, // 58
    {"Divide each reading by the reference channel", "Use Reference Mode", 4, 0x4}, // 59
    {"Set the switch lines and attenuator outputs of the hardware", "Switch and Attenuators", 4, 0x1}, // 60
    {"", "", 0, 0x1}, // 61
    {"", "", 1, 0x1}, // 62
    {"", "", 0, 0x2}, // 63
    {"", "", 1, 0x2}, // 64
    {"", "", 2, 0x2}, // 65
    {"", "", 3, 0x2}, // 66
    {"", "", 4, 0x2}, // 67
    {"", "", 5, 0x2}, // 68
    {"", "", 6, 0x2}, // 69
    {"", "", 7, 0x2}, // 70
    {"", "", 2, 0x0}, // 71
    {"Choose this item to change \"Print Notes Dialog\"", "Print Notes Dialog", 19, 0x0}, // 72
    {"Read the current calibration file again", "Reload Current Calibration Data", 3, 0x0}, // 73
    {"Choose this item to change \"Enable in reverse scan\"", "Enable %s in reverse scan", 0, 0x4}, // 74
    {"Choose this item to change \"Enable in reverse scan\"", "Enable %s in reverse scan", 1, 0x4}, // 75
    {"Clear the calibration data in use", "Clear calibration Data", 4096, 0x2}, // 76
    {"Measure the full set of S parameters with forward and reverse scans", "S Parameters", 3, 0x0}, // 77
    {"Follow each forward scan with a reverse scan", "Perform reverse scan", 1, 0x4}, // 78
    {"Choose this item to change \"System Reference (ohms)\"", "System Reference (ohms)", 10, 0x2}, // 79
    {"Choose this item to change \"5 Term Calibration\"", "5 Term Calibration", 0, 0x1}, // 80
    {"Choose this item to change \"6 Term Calibration\"", "6 Term Calibration", 1, 0x1}, // 81
    {"Choose this item to change \"10 Term Calibration\"", "10 Term Calibration", 2, 0x1}, // 82
    {"Choose this item to change \"12 Term Calibration\"", "12 Term Calibration", 3, 0x1}, // 83
    {"Open the hardware input / output test window", "Test Hardware I/O", 6, 0x2}, // 84
    {"Choose this item to change \"Phase Change Delay (us)\"", "Phase Change Delay (us)", 4, 0x1}, // 85
    {"", "Prefer S Parameter Corrections", 0, 0x0}, // 86
    {"Always scan in both directions, whatever the instrument mode", "Always do dual scan", 0, 0x4}, // 87
    {"Choose this item to change \"Response and OSL Calibration\"", "Response and OSL Calibration", 4, 0x1}, // 88
    {"Load calibration data from a file", "Load Calibration Data", 0, 0x0}, // 89
    {"Save the present calibration data to a file", "Save Calibration Data", 1, 0x0}, // 90
    {"Show a summary of the calibration data in use", "Calibration Data Summary", 2, 0x0}, // 91
    {"Choose this item to change \"Use Separate Isolation Avg\"", "Use Separate Isolation Avg", 0, 0x2}, // 92
    {"Choose this item to change \"Isolation Average\"", "Isolation Average ", 0, 0x4}, // 93
    {"Choose this item to change \"Swap Detectors on Reverse Scan\"", "Swap Detectors on Reverse Scan", 14, 0x4}, // 94
    {"Choose this item to change \"Relax harmonic mode checking\"", "Relax harmonic mode checking", 0, 0x2}, // 95
    {"Choose this item to change \"Set extended filesave types\"", "Set extended filesave types", 2, 0x80}, // 96
    {"Choose this item to change \"Set RF-IV configuration\"", "Set RF-IV configuration", 16, 0x0}, // 97
    {"Use the RF-IV detector configuration (experimental)", "Use RF-IV mode", 2, 0x4}, // 98
    {"Scan with logarithmically spaced frequencies", "Logarithmic Scan", 3, 0x4}, // 99
    {"This option switches the display to a polar or smith chart where applicable", "Smith / Polar View", 15, 0x2}, // 100
    {"Display Rs", "Rs", 0, 0x0}, // 101
    {"Display Xs", "Xs", 1, 0x0}, // 102
    {"Display Rp", "Rp", 2, 0x0}, // 103
    {"Display Xp", "Xp", 3, 0x0}, // 104
    {"Display |Zs|", "|Zs|", 4, 0x0}, // 105
    {"Display <Zs", "<Zs", 5, 0x0}, // 106
    {"Display Auto load/save trace data", "Auto load/save trace data", 0, 0x200}, // 107
    {"Load a configuration from a file", "Import configuration", 0, 0x20}, // 108
    {"Display VSWR", "VSWR", 6, 0x0}, // 109
    {"Display RL", "RL", 7, 0x0}, // 110
    {"Display |Rho|", "|Rho|", 8, 0x0}, // 111
    {"Display <Rho", "<Rho", 9, 0x0}, // 112
    {"Display Q", "Q", 10, 0x0}, // 113
    {"Display Cs", "Cs", 11, 0x0}, // 114
    {"Display Ls", "Ls", 12, 0x0}, // 115
    {"Display Cp", "Cp", 13, 0x0}, // 116
    {"Display Lp", "Lp", 14, 0x0}, // 117
    {"Display Gp", "Gp", 15, 0x0}, // 118
    {"Display Bp", "Bp", 16, 0x0}, // 119
    {"Display |Y|", "|Y|", 17, 0x0}, // 120
    {"Display <Y", "<Y", 18, 0x0}, // 121
    {"Display Rho (Smith Chart)", "Rho (Smith Chart)", 2057, 0x0}, // 122
    {"Display |G|", "|G|", 41, 0x0}, // 123
    {"Display G(dB)", "G(dB)", 42, 0x0}, // 124
    {"Display <G", "<G", 43, 0x0}, // 125
    {"Display S11 Real", "S11 Real", 21, 0x0}, // 126
    {"Display S11 Imag", "S11 Imag", 22, 0x0}, // 127
    {"Display |S11|", "|S11|", 23, 0x0}, // 128
    {"Display <S11", "<S11", 24, 0x0}, // 129
    {"Display S11 (dB)", "S11 (dB)", 25, 0x0}, // 130
    {"Display |S21|", "|S21|", 26, 0x0}, // 131
    {"Display S21 (dB)", "S21 (dB)", 27, 0x0}, // 132
    {"Display <S21", "<S21", 28, 0x0}, // 133
    {"Display S22 Real", "S22 Real", 29, 0x0}, // 134
    {"Display S22 Imag", "S22 Imag", 30, 0x0}, // 135
    {"Display |S22|", "|S22|", 31, 0x0}, // 136
    {"Display <S22", "<S22", 32, 0x0}, // 137
    {"Display S22 (dB)", "S22 (dB)", 33, 0x0}, // 138
    {"Display |S12|", "|S12|", 34, 0x0}, // 139
    {"Display S12 (dB)", "S12 (dB)", 35, 0x0}, // 140
    {"Display <S12", "<S12", 36, 0x0}, // 141
    {"Display S21 Real", "S21 Real", 37, 0x0}, // 142
    {"Display S21 Imag", "S21 Imag", 38, 0x0}, // 143
    {"Display S12 Real", "S12 Real", 39, 0x0}, // 144
    {"Display S12 Imag", "S12 Imag", 40, 0x0}, // 145
    {"Display S11 (dB) + S21 (dB)", "S11 (dB) + S21 (dB)", 6427, 0x0}, // 146
    {"Display S22 (dB) + S12 (dB)", "S22 (dB) + S12 (dB)", 8483, 0x0}, // 147
    {"Display S11 (dB) +<S11", "S11 (dB) +<S11", 6424, 0x0}, // 148
    {"Display S21 (dB) + <S21", "S21 (dB) + <S21", 6940, 0x0}, // 149
    {"Display S22 (dB) +<S22", "S22 (dB) +<S22", 8480, 0x0}, // 150
    {"Display S12 (dB) + <S12", "S12 (dB) + <S12", 8996, 0x0}, // 151
    {"Display |S11| + <S11", "|S11| + <S11", 5912, 0x0}, // 152
    {"Display |S21| + <S21", "|S21| + <S21", 6684, 0x0}, // 153
    {"Display |S22| + <S22", "|S22| + <S22", 7968, 0x0}, // 154
    {"Display |S12| + <S12", "|S12| + <S12", 8740, 0x0}, // 155
    {"Display S11 Real + Imag", "S11 Real + Imag", 5398, 0x0}, // 156
    {"Display S22 Real+Imag", "S22 Real+Imag", 7454, 0x0}, // 157
    {"Display S21 Real+Imag", "S21 Real+Imag", 9510, 0x0}, // 158
    {"Display S12 Real+Imag", "S12 Real+Imag", 10024, 0x0}, // 159
    {"Display |G| + <G", "|G| + <G", 10539, 0x0}, // 160
    {"Display |G|(dB) + <G", "|G|(dB) + <G", 10795, 0x0}, // 161
    {"Display Rs + Xs", "Rs + Xs", 1, 0x0}, // 162
    {"Display Rp + Xp", "Rp + Xp", 515, 0x0}, // 163
    {"Display |Zs| + <Zs", "|Zs| + <Zs", 1029, 0x0}, // 164
    {"Save the present configuration to a file", "Export configuration", 0, 0x40}, // 165
    {"Display VSWR", "VSWR", 1791, 0x0}, // 166
    {"Display RL", "RL", 2047, 0x0}, // 167
    {"Display |Rho| + <Rho", "|Rho| + <Rho", 2057, 0x0}, // 168
    {"Display Q", "Q", 2815, 0x0}, // 169
    {"Display Rs + Cs", "Rs + Cs", 11, 0x0}, // 170
    {"Display Rs + Ls", "Rs + Ls", 12, 0x0}, // 171
    {"Display Rp + Cp", "Rp + Cp", 525, 0x0}, // 172
    {"Display Rp + Lp", "Rp + Lp", 526, 0x0}, // 173
    {"Display Gp + Bp", "Gp + Bp", 3856, 0x0}, // 174
    {"Display |Y| + <Y", "|Y| + <Y", 4370, 0x0}, // 175
    {"", "S21 (linear)", 0, 0x0}, // 176
    {"", "S12 (linear)", 0, 0x0}, // 177
    {"Display S21 (dB)", "S21 (dB)", 6940, 0x0}, // 178
    {"Display S12 (dB)", "S12 (dB)", 8996, 0x0}, // 179
    {"Display Gain (Real)", "Gain (Real)", 44, 0x0}, // 180
    {"Display Gain (Imag)", "Gain (Imag)", 45, 0x0}, // 181
    {"Display Gain (Real+Imag)", "Gain (Real+Imag)", 11309, 0x0}, // 182
    {"Choose this item to change \"Set Touchstone File Options\"", "Set Touchstone File Options", 2, 0x100}, // 183
    {"Choose this item to change \"Unguided Calibration\"", "Unguided Calibration", 0, 0x2}, // 184
    {"Choose this item to change \"Set Attenuator automatically\"", "Set Attenuator automatically", 0, 0x8}, // 185
    {"Choose this item to change \"Log Calibration Scan\"", "Log Calibration Scan", 0, 0x2}, // 186
    {"Choose this item to change \"Add Print Notes to Clipboard Copy\"", "Add Print Notes to Clipboard Copy", 0, 0x2}, // 187
    {"Choose this item to change \"Label Markers in Printouts\"", "Label Markers in Printouts", 0, 0x2}, // 188
    {"Choose this item to change \"Edit Trace Labels\"", "Edit Trace Labels", 20, 0x0}, // 189
    {"Open the vector voltmeter", "Vector Voltmeter", 7, 0x8}, // 190
    {"Choose this item to change \"Calibrate VVM\"", "Calibrate VVM", 0, 0x8}, // 191
    {"Choose this item to change \"Force |display| for Log axes\"", "Force |display| for Log axes", 512, 0x2}, // 192
    {"Trace equations, network simulation and time domain functions", "Trace Calculation", 4, 0x0}, // 193
    {"Display Dummy Display Entry", "Dummy Display Entry", 47, 0x8}, // 194
    {"Display Dummy Display Entry", "Dummy Display Entry", 48, 0x8}, // 195
    {"Display Dummy Display Entry", "Dummy Display Entry", 49, 0x8}, // 196
    {"Display Dummy Display Entry", "Dummy Display Entry", 50, 0x8}, // 197
    {"Display Dummy Display Entry", "Dummy Display Entry", 51, 0x8}, // 198
    {"Display Dummy Display Entry", "Dummy Display Entry", 52, 0x8}, // 199
    {"Display Dummy Display Entry", "Dummy Display Entry", 53, 0x8}, // 200
    {"Display Dummy Display Entry", "Dummy Display Entry", 54, 0x8}, // 201
    {"Display Dummy Display Entry", "Dummy Display Entry", 12080, 0x8}, // 202
    {"Display Dummy Display Entry", "Dummy Display Entry", 12594, 0x8}, // 203
    {"Display Dummy Display Entry", "Dummy Display Entry", 13108, 0x8}, // 204
    {"Display Dummy Display Entry", "Dummy Display Entry", 13622, 0x8}, // 205
    {"Choose this item to change \"Power Down DDS when Idle\"", "Power Down DDS when Idle", 15, 0x4}, // 206
    {"Choose this item to change \"Network Simulation Setup\"", "Network Simulation Setup", 0, 0x1}, // 207
    {"Choose this item to change \"Show Simulation Data\"", "Show Simulation Data", 0, 0x2}, // 208
    {"Load the values of the reference standards from a file", "Load Reference Data", 0, 0x1}, // 209
    {"Save the values of the reference standards to a file", "Save Reference Data", 1, 0x1}, // 210
    {"Choose this item to change \"Cop (pF)\"", "Cop (pF)", 0, 0x2}, // 211
    {"Choose this item to change \"Rsh (ohms)\"", "Rsh (ohms)", 1, 0x2}, // 212
    {"Choose this item to change \"Lsh (nH)\"", "Lsh (nH)", 2, 0x2}, // 213
    {"Choose this item to change \"Rld (ohms)\"", "Rld (ohms)", 3, 0x2}, // 214
    {"Choose this item to change \"Lld (nH)\"", "Lld (nH)", 4, 0x2}, // 215
    {"Choose this item to change \"Cld (pF)\"", "Cld (pF)", 5, 0x2}, // 216
    {"Choose this item to change \"LLC Q factor\"", "LLC Q factor", 6, 0x2}, // 217
    {"Choose this item to change \"LLC Q @ Freq (MHz)\"", "LLC Q @ Freq (MHz)", 7, 0x10}, // 218
    {"Choose this item to change \"LLC Cap. (for info only) pF\"", "LLC Cap. (for info only) pF", 8, 0x2}, // 219
    {"Choose this item to change \"Save Stds data in Cal files\"", "Save Stds data in Cal files", 0, 0x4}, // 220
    {"Choose this item to change \"Load Stds data with Cal Files if present\"", "Load Stds data with Cal Files if present", 0, 0x4}, // 221
    {"Choose this item to change \"LLC Fixed Q\"", "LLC Fixed Q", 0, 0x8}, // 222
    {"Choose this item to change \"LLC Q model VacVarCap\"", "LLC Q model VacVarCap", 1, 0x8}, // 223
    {"Choose this item to change \"LLC Q model ATC100B\"", "LLC Q model ATC100B", 2, 0x8}, // 224
    {"This displays the group delay by computing (-delta phase / delta freq )", "Group Delay", 46, 0x0}, // 225
    {"Display Group Delay", "Group Delay", 12031, 0x0}, // 226
    {"Choose this item to change \"Do 5/6 term cheat\"", "Do  5/6 term cheat", 0, 0x2}, // 227
    {"Choose this item to change \"Show Scan Data\"", "Show Scan Data", 512, 0x2}, // 228
    {"Choose this item to change \"Show Marker Measurements\"", "Show Marker Measurements", 0, 0x4}, // 229
    {"Choose this item to change \"Load mode with Cal Data\"", "Load mode with Cal Data", 0, 0x2}, // 230
    {"Choose this item to change \"Trace Averages\"", "Trace Averages", 1, 0x4}, // 231
    {"Choose this item to change \"Set Scan to File data on load\"", "Set Scan to File data on load", 0, 0x200}, // 232
    {"Choose this item to change \"Set scan to stored trace...\"", "Set scan to stored trace...", 6, 0x400}, // 233
    {"Choose this item to change \"Hardware Type\"", "Hardware Type", 18, 0x0}, // 234
    {"Choose this item to change \"Configure the hardware\"", "Configure the hardware", 19, 0x0}, // 235
    {"Display Amp. (V)", "Amp. (V)", 14335, 0x0}, // 236
    {"Display Amp. (dBm)", "Amp. (dBm)", 14591, 0x0}, // 237
    {"Display Amp. (V)", "Amp. (V)", 55, 0x0}, // 238
    {"Display Amp. (dBm)", "Amp. (dBm)", 56, 0x0}, // 239
    {"Choose this item to change \"Import Path Cal data\"", "Import Path Cal data", 4, 0x0}, // 240
    {"Choose this item to change \"Export Path Cal data\"", "Export Path Cal data", 5, 0x0}, // 241
    {"Choose this item to change \"Choose Print Main Font\"", "Choose Print Main Font", 24, 0x0}, // 242
    {"Options for printed pages and clipboard copies", "Print Options", 2, 0x0}, // 243
    {"Choose this item to change \"Choose Print Trace Font\"", "Choose Print Trace Font", 25, 0x0}, // 244
    {"Choose this item to change \"TDR configuration\"", "TDR configuration", 0, 0x8}, // 245
    {"Display TDR S11", "TDR S11", 57, 0x0}, // 246
    {"Display TDR S11 (dB)", "TDR S11 (dB)", 58, 0x0}, // 247
    {"Display TDR S22", "TDR S22", 59, 0x0}, // 248
    {"Display TDR S22 (dB)", "TDR S22 (dB)", 60, 0x0}, // 249
    {"Display TDR S21", "TDR S21", 61, 0x0}, // 250
    {"Display TDR S21 (dB)", "TDR S21 (dB)", 62, 0x0}, // 251
    {"Display TDR S12", "TDR S12", 63, 0x0}, // 252
    {"Display TDR S12 (dB)", "TDR S12 (dB)", 64, 0x0}, // 253
    {"Display TDR Functions", "TDR Functions", 0, 0x2}, // 254
    {"Display TDR S11 & S21 (dB)", "TDR S11 & S21 (dB)", 14910, 0x0}, // 255
    {"Display TDR S22 & S12 (dB)", "TDR S22 & S12 (dB)", 15424, 0x0}, // 256
    {"Display TDR S11 & S22 (dB)", "TDR S11 & S22 (dB)", 14908, 0x0}, // 257
    {"Display TDR S21 & S12 (dB)", "TDR S21 & S12 (dB)", 15936, 0x0}, // 258
    {"Choose this item to change \"Save TDR data to file...\"", "Save TDR data to file...", 7, 0x800}, // 259
    {"Choose this item to change \"Ask if set Scan to File data on load\"", "Ask if set Scan to File data on load", 0, 0x200}, // 260
    {"Choose this item to change \"Trace Average Control\"", "Trace Average Control", 0, 0x10}, // 261
    {"Dump raw data sets to files for fault finding", "Debug Controls", 4, 0x5}, // 262
    {"Save this data set as a raw data file", "Dump Raw Scan Data", 0, 0x7}, // 263
    {"Save this data set as a raw data file", "Dump Raw Thru Cal Data", 1, 0x7}, // 264
    {"Save this data set as a raw data file", "Dump Raw Open Cal Data", 2, 0x7}, // 265
    {"Save this data set as a raw data file", "Dump Raw Short Cal Data", 3, 0x7}, // 266
    {"Save this data set as a raw data file", "Dump Raw Load Cal Data", 4, 0x7}, // 267
    {"Save this data set as a raw data file", "Dump Raw LLC Cal Data", 5, 0x7}, // 268
    {"Save this data set as a raw data file", "Dump Computed Thru Cal Data", 6, 0x7}, // 269
    {"Save this data set as a raw data file", "Dump Computed Open Cal Data", 7, 0x7}, // 270
    {"Save this data set as a raw data file", "Dump Computed Short Cal Data", 8, 0x7}, // 271
    {"Save this data set as a raw data file", "Dump Computed Load Cal Data", 9, 0x7}, // 272
    {"Save this data set as a raw data file", "Dump Scan Thru Cal Data", 10, 0x7}, // 273
    {"Save this data set as a raw data file", "Dump Scan Open Cal Data", 11, 0x7}, // 274
    {"Save this data set as a raw data file", "Dump Scan Short Cal Data", 12, 0x7}, // 275
    {"Save this data set as a raw data file", "Dump Scan Load Cal Data", 13, 0x7}, // 276
    {"Choose this item to change \"Marker size\"", "Marker size", 1025, 0x1}, // 277
    {"Choose this item to change \"Marker size\"", "Marker size", 1281, 0x1}, // 278
    {"Choose amplitude, trace equation and time domain quantities for the left axis", "Display Left (Calc, Time)", 3, 0x0}, // 279
    {"Choose amplitude, trace equation and time domain quantities for the right axis", "Display Right (Calc, Time)", 3, 0x0}, // 280
    {"Display TDR Port 1 Zs", "TDR Port 1 Zs", 65, 0x0}, // 281
    {"Display TDR Port 2 Zs", "TDR Port 2 Zs", 66, 0x0}, // 282
    {"Display TDR ports 1 & 2 Zs", "TDR ports 1 & 2 Zs", 16706, 0x0}, // 283
    {"Draw every display type against the time axis", "TDR mode only", 0, 0x80}, // 284
    {"Choose this item to change \"Ref plane Offset (mm)\"", "Ref plane Offset (mm)", 9, 0x10}, // 285
    {"Choose this item to change \"Invert during scan\"", "Invert %s during scan", 0, 0x4}, // 286
    {"Choose this item to change \"Invert during scan\"", "Invert %s during scan", 1, 0x4}, // 287
    {"Choose this item to change \"Refl. mode Ref. Offset Setup\"", "Refl. mode Ref. Offset Setup", 0, 0x20}, // 288
    {"Choose this item to change \"Offset Reflection Reference Plane\"", "Offset Reflection Reference Plane", 0, 0x2}, // 289
    {"Display Admittance (Smith Chart)", "Admittance (Smith Chart)", 4370, 0x0}, // 290
    {"", "", 2, 0x1}, // 291
    {"", "", 3, 0x1}, // 292
    {"", "", 4, 0x1}, // 293
    {"Choose this item to change \"RF DDS Frequency Offset\"", "RF DDS Frequency Offset", 20, 0xA}, // 294
    {"Offset the RF DDS frequency during scans", "Apply RF DDS scan freq. offset", 5, 0x4}, // 295
    {"Choose this item to change \"Reload Z0 with Calibration Data\"", "Reload Z0 with Calibration Data", 21, 0x4}, // 296
};

} // namespace

// The returned pointer leads into a constant table with static lifetime, so it stays valid for the
// whole run and the caller must not free it. The entry is shared and read-only; text that varies
// at run time has to be built in a copy. Looking up by value instead of by record would not work,
// because values repeat: records 122 and 168 both hold 2057, one for the Smith chart and one for
// the rectangular pair, and 149 and 178 both hold 6940.
const SettingsTreeEntry* FindSettingsTreeEntry(int record)
{
    // Record numbers start at 1, so 0 and negative numbers are refused together with those past
    // the end, and callers must be ready for a null result. The upper bound is also the declared
    // size of the table. If the count were raised without adding rows, the extra entries would be
    // zero-filled and would pass this test, so the count and the rows must grow together.
    if (record < 1 || record > kSettingsTreeRecordCount)
        return nullptr;
    // Turns the 1-based record into a 0-based index: record 146 reads kEntries[145], the S11 (dB)
    // + S21 (dB) pair. The texts come back exactly as stored. Some labels are format strings that
    // still need an argument, such as record 47 with %d and record 74 with %s. Others are empty,
    // as in records 61 to 71 and 291 to 293, and the equation records 194 to 205 all carry the
    // same placeholder label, so their text cannot tell them apart.
    return &kEntries[record - 1];
}

} // namespace corvane
