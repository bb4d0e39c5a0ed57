#pragma once
// A 10 MHz point on the emulated board: two readings of each ADC at the fastest speed, replies held.

#include "corvane/acquisition/device/UsbPackets.h"

namespace corvane::test {

inline PointCommand BothAdcsPoint()
{
    PointCommand point;
    point.clockHz = 148343724.0;
    point.rfHz = point.loHz = 10e6;
    point.settleUs = 100;
    point.countByte = 2;
    point.modeByte = 0x40 | 0x01; // both ADCs, fastest speed
    point.pause = true;
    return point;
}

} // namespace corvane::test
