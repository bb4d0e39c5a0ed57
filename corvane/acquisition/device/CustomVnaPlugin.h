/* The hardware plug-in contract: the 16 entry points that a plug-in library exports with C linkage,
 * looked up by name. Every entry but CustomVNAhwInit takes the plug-in handle first. Readings and
 * status words are those of the USB board's replies (29-bit readings sign-extended, status 0x20
 * busy, 0x40 switched off, 0x80 ADC time-out). Shared by the host and plug-ins. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* CustomVnaHandle;

/* Buffer sizes the host passes: readings of one CustomVNARead, bytes of the DdsInformation record. */
#define CUSTOM_VNA_MAX_READINGS 64
#define CUSTOM_VNA_INFO_LEN 7

typedef CustomVnaHandle (*CustomVNAhwInitFn)(int instance);
typedef void (*CustomVNAhwFreeFn)(CustomVnaHandle handle);
typedef int (*CheckVNAHardwareFn)(CustomVnaHandle handle);
typedef int (*CustomVNACommandFn)(CustomVnaHandle handle, double clock, double rf, double lo, int phase1,
                                  int phase2, int settleUs, int countByte, int modeByte, int pause, int overlap,
                                  int noDdsUpdate);
typedef int (*CustomVNASweepFn)(CustomVnaHandle handle, double clock, double f1, double f2, int phase1, int phase2,
                                double f3, double f4, int phase3, int phase4, int points, int settle1, int settle2,
                                int flagA, int flagB);
/* `readings` holds CUSTOM_VNA_MAX_READINGS words; *count may not exceed it. */
typedef int (*CustomVNAReadFn)(CustomVnaHandle handle, uint32_t* status, uint32_t* count, uint32_t* readings);
typedef int (*CustomVNARawReadFn)(CustomVnaHandle handle, uint32_t* portA, uint32_t* portB);
/* `info` holds `size` bytes. */
typedef int (*CustomVNAGetInformationFn)(CustomVnaHandle handle, int type, int size, int count, uint8_t* info);
typedef int (*SetCustomVNASwitchLinesFn)(CustomVnaHandle handle, int lines);
typedef int (*SetCustomVNAAttenuatorLinesFn)(CustomVnaHandle handle, int lines);
typedef int (*SetCustomVNAPortABLinesFn)(CustomVnaHandle handle, int portA, int portB);
typedef int (*ResetCustomVNAFn)(CustomVnaHandle handle);
typedef int (*PowerDownCustomVNAFn)(CustomVnaHandle handle);
typedef int (*CheckCustomVNAReadyFn)(CustomVnaHandle handle, int instance);
typedef int (*RescanForCustomVNAFn)(CustomVnaHandle handle, int instance);
typedef int (*GetCustomVNACodeVersionsFn)(CustomVnaHandle handle, uint32_t* id, uint32_t* major, uint32_t* minor);

#ifdef __cplusplus
}
#endif
