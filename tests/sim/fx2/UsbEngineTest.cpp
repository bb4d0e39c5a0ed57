// The emulated FX2 as a USB device: chip-answered requests, request 0xA0 and CPUCS, firmware
// serving endpoint 0 with RENUM, bulk endpoints, re-enumeration, EEPROM boot, I2C, unplugging.

#include "sim/fx2/Fx2Chip.h"
#include "tests/sim/fx2/Fx2TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace corvane::sim::test {
namespace {

int ramWrite(Fx2Chip& chip, uint16_t address, std::vector<uint8_t> bytes)
{
    return chip.control(0x40, 0xA0, address, 0, bytes.data(), uint16_t(bytes.size()), 1000);
}

void download(Fx2Chip& chip, const std::vector<uint8_t>& code, uint16_t at = 0)
{
    ASSERT_EQ(ramWrite(chip, 0xE600, {1}), 1);
    ASSERT_EQ(ramWrite(chip, at, code), int(code.size()));
    ASSERT_EQ(ramWrite(chip, 0xE600, {0}), 1);
}

// Answers vendor request 0xB5 (IN) with the complement of wValueL; stalls every other request.
const std::vector<uint8_t> kVendorFirmware = {
    0x90, 0xE6, 0x80, // 0000 MOV DPTR,#USBCS
    0x74, 0x02,       // 0003 MOV A,#RENUM
    0xF0,             // 0005 MOVX @DPTR,A
    0x90, 0xE6, 0x5D, // 0006 loop: MOV DPTR,#USBIRQ
    0xE0,             // 0009 MOVX A,@DPTR
    0x30, 0xE0, 0xF9, // 000A JNB ACC.0,loop        SUDAV
    0x74, 0x01,       // 000D MOV A,#1
    0xF0,             // 000F MOVX @DPTR,A          clear SUDAV
    0x90, 0xE6, 0xB9, // 0010 MOV DPTR,#SETUPDAT+1
    0xE0,             // 0013 MOVX A,@DPTR
    0xB4, 0xB5, 0x1A, // 0014 CJNE A,#B5h,stall
    0x90, 0xE6, 0xBA, // 0017 MOV DPTR,#SETUPDAT+2
    0xE0,             // 001A MOVX A,@DPTR
    0xF4,             // 001B CPL A
    0x90, 0xE7, 0x40, // 001C MOV DPTR,#EP0BUF
    0xF0,             // 001F MOVX @DPTR,A
    0x90, 0xE6, 0x8A, // 0020 MOV DPTR,#EP0BCH
    0xE4,             // 0023 CLR A
    0xF0,             // 0024 MOVX @DPTR,A
    0xA3,             // 0025 INC DPTR              EP0BCL
    0x74, 0x01,       // 0026 MOV A,#1
    0xF0,             // 0028 MOVX @DPTR,A          one byte IN
    0x90, 0xE6, 0xA0, // 0029 MOV DPTR,#EP0CS
    0x74, 0x80,       // 002C MOV A,#HSNAK
    0xF0,             // 002E MOVX @DPTR,A          status stage
    0x80, 0xD5,       // 002F SJMP loop
    0x90, 0xE6, 0xA0, // 0031 stall: MOV DPTR,#EP0CS
    0x74, 0x01,       // 0034 MOV A,#STALL
    0xF0,             // 0036 MOVX @DPTR,A
    0x80, 0xCD,       // 0037 SJMP loop
};

// Copies each EP2 OUT packet, complemented, to EP6 IN with the same byte count.
const std::vector<uint8_t> kEchoFirmware = {
    0x75, 0xAF, 0x07, // 0000 MOV AUTOPTRSETUP,#7
    0x90, 0xE6, 0x91, // 0003 MOV DPTR,#EP2BCL
    0x74, 0x80,       // 0006 MOV A,#SKIP
    0xF0,             // 0008 MOVX @DPTR,A      arm buffer 1
    0xF0,             // 0009 MOVX @DPTR,A      arm buffer 2
    0xE5, 0xAA,       // 000A loop: MOV A,EP2468STAT
    0x20, 0xE0, 0xFB, // 000C JB ACC.0,loop     EP2 empty
    0x20, 0xE5, 0xF8, // 000F JB ACC.5,loop     EP6 full
    0x75, 0x9A, 0xF0, // 0012 MOV AUTOPTRH1,#F0h
    0x75, 0x9B, 0x00, // 0015 MOV AUTOPTRL1,#0
    0x75, 0x9D, 0xF8, // 0018 MOV AUTOPTRH2,#F8h
    0x75, 0x9E, 0x00, // 001B MOV AUTOPTRL2,#0
    0x90, 0xE6, 0x90, // 001E MOV DPTR,#EP2BCH
    0xE0,             // 0021 MOVX A,@DPTR
    0xFE,             // 0022 MOV R6,A
    0xA3,             // 0023 INC DPTR
    0xE0,             // 0024 MOVX A,@DPTR
    0xFF,             // 0025 MOV R7,A
    0x4E,             // 0026 ORL A,R6
    0x60, 0x0F,       // 0027 JZ commit
    0xEF,             // 0029 MOV A,R7
    0x60, 0x01,       // 002A JZ copy
    0x0E,             // 002C INC R6
    0x90, 0xE6, 0x7B, // 002D copy: MOV DPTR,#XAUTODAT1
    0xE0,             // 0030 MOVX A,@DPTR
    0xF4,             // 0031 CPL A
    0xA3,             // 0032 INC DPTR          XAUTODAT2
    0xF0,             // 0033 MOVX @DPTR,A
    0xDF, 0xF7,       // 0034 DJNZ R7,copy
    0xDE, 0xF5,       // 0036 DJNZ R6,copy
    0x90, 0xE6, 0x90, // 0038 commit: MOV DPTR,#EP2BCH
    0xE0,             // 003B MOVX A,@DPTR
    0xFE,             // 003C MOV R6,A
    0xA3,             // 003D INC DPTR
    0xE0,             // 003E MOVX A,@DPTR
    0xFF,             // 003F MOV R7,A
    0x90, 0xE6, 0x98, // 0040 MOV DPTR,#EP6BCH
    0xEE,             // 0043 MOV A,R6
    0xF0,             // 0044 MOVX @DPTR,A
    0xA3,             // 0045 INC DPTR
    0xEF,             // 0046 MOV A,R7
    0xF0,             // 0047 MOVX @DPTR,A      commit EP6
    0x90, 0xE6, 0x91, // 0048 MOV DPTR,#EP2BCL
    0x74, 0x80,       // 004B MOV A,#SKIP
    0xF0,             // 004D MOVX @DPTR,A      re-arm EP2
    0x80, 0xBA,       // 004E SJMP loop
};

// Disconnects with RENUM, waits about 16 ms, reconnects and serves GET_DESCRIPTOR (device at
// 0x0100, configuration at 0x0120) through SUDPTR; acknowledges SET_CONFIGURATION, stalls the rest.
std::vector<uint8_t> renumeratingFirmware()
{
    std::vector<uint8_t> code = {
        0x90, 0xE6, 0x80, // 0000 MOV DPTR,#USBCS
        0x74, 0x0A,       // 0003 MOV A,#DISCON|RENUM
        0xF0,             // 0005 MOVX @DPTR,A
        0x7E, 0x00,       // 0006 MOV R6,#0
        0x7F, 0x00,       // 0008 MOV R7,#0
        0xDF, 0xFE,       // 000A DJNZ R7,$
        0xDE, 0xFC,       // 000C DJNZ R6,000A
        0x74, 0x02,       // 000E MOV A,#RENUM
        0xF0,             // 0010 MOVX @DPTR,A     reconnect
        0x90, 0xE6, 0x5D, // 0011 loop: MOV DPTR,#USBIRQ
        0xE0,             // 0014 MOVX A,@DPTR
        0x30, 0xE0, 0xF9, // 0015 JNB ACC.0,loop
        0x74, 0xFF,       // 0018 MOV A,#FFh
        0xF0,             // 001A MOVX @DPTR,A     clear all requests
        0x90, 0xE6, 0xB9, // 001B MOV DPTR,#SETUPDAT+1
        0xE0,             // 001E MOVX A,@DPTR
        0xB4, 0x06, 0x20, // 001F CJNE A,#6,other
        0xA3,             // 0022 INC DPTR
        0xA3,             // 0023 INC DPTR         wValueH: descriptor type
        0xE0,             // 0024 MOVX A,@DPTR
        0xB4, 0x01, 0x0B, // 0025 CJNE A,#1,notdev
        0x90, 0xE6, 0xB3, // 0028 MOV DPTR,#SUDPTRH
        0x74, 0x01,       // 002B MOV A,#1
        0xF0,             // 002D MOVX @DPTR,A
        0xA3,             // 002E INC DPTR
        0xE4,             // 002F CLR A
        0xF0,             // 0030 MOVX @DPTR,A     SUDPTRL: send 0x0100
        0x80, 0x12,       // 0031 SJMP ack
        0xB4, 0x02, 0x17, // 0033 notdev: CJNE A,#2,stall
        0x90, 0xE6, 0xB3, // 0036 MOV DPTR,#SUDPTRH
        0x74, 0x01,       // 0039 MOV A,#1
        0xF0,             // 003B MOVX @DPTR,A
        0xA3,             // 003C INC DPTR
        0x74, 0x20,       // 003D MOV A,#20h
        0xF0,             // 003F MOVX @DPTR,A     send 0x0120
        0x80, 0x03,       // 0040 SJMP ack
        0xB4, 0x09, 0x08, // 0042 other: CJNE A,#9,stall
        0x90, 0xE6, 0xA0, // 0045 ack: MOV DPTR,#EP0CS
        0x74, 0x80,       // 0048 MOV A,#HSNAK
        0xF0,             // 004A MOVX @DPTR,A
        0x80, 0xC4,       // 004B SJMP loop
        0x90, 0xE6, 0xA0, // 004D stall: MOV DPTR,#EP0CS
        0x74, 0x01,       // 0050 MOV A,#STALL
        0xF0,             // 0052 MOVX @DPTR,A
        0x80, 0xBC,       // 0053 SJMP loop
    };
    code.resize(0x0140, 0);
    const std::vector<uint8_t> device = {0x12, 0x01, 0x00, 0x02, 0, 0, 0, 64, 0x47, 0x05, 0x05, 0x10, 0x22, 0x00, 1, 2, 0, 1};
    const std::vector<uint8_t> config = {
        9, 2, 32, 0, 1, 1, 0, 0xA0, 0x32, 9, 4, 0, 0, 2, 0xFF, 0, 0, 0,
        7, 5, 0x02, 2, 0x00, 0x02, 0, 7, 5, 0x86, 2, 0x00, 0x02, 0};
    std::copy(device.begin(), device.end(), code.begin() + 0x100);
    std::copy(config.begin(), config.end(), code.begin() + 0x120);
    return code;
}

TEST(Fx2Usb, BootIdentityAndChipDescriptors)
{
    Fx2Chip chip({0x1234, 0x5678, 0x0001});
    EXPECT_TRUE(chip.attached());
    EXPECT_TRUE(chip.cpuHeld());
    EXPECT_EQ(chip.identity().vendor, 0x1234);
    uint8_t d[64] = {};
    ASSERT_EQ(chip.control(0x80, 6, 0x0100, 0, d, 64, 100), 18);
    EXPECT_EQ(d[8] | (d[9] << 8), 0x1234);
    EXPECT_EQ(d[10] | (d[11] << 8), 0x5678);
    ASSERT_EQ(chip.control(0x80, 6, 0x0200, 0, d, 9, 100), 9);
    EXPECT_EQ(d[2] | (d[3] << 8), 60) << "wTotalLength";
    EXPECT_EQ(chip.control(0x80, 6, 0x0301, 0x0409, d, 64, 100), kUsbPipe) << "no strings";
    EXPECT_EQ(chip.control(0xC0, 0xB5, 0, 0, d, 1, 50), kUsbTimeout) << "a held CPU answers no vendor request";
}

TEST(Fx2Usb, RequestA0ReadsAndWritesRamAndCpucsHoldsTheCpu)
{
    Fx2Chip chip;
    std::vector<uint8_t> block(100);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i * 7);
    ASSERT_EQ(ramWrite(chip, 0x1F00, block), 100);
    std::vector<uint8_t> back(100);
    ASSERT_EQ(chip.control(0xC0, 0xA0, 0x1F00, 0, back.data(), 100, 100), 100);
    EXPECT_EQ(back, block);
    EXPECT_EQ(ramWrite(chip, 0xFFF0, std::vector<uint8_t>(32)), kUsbPipe) << "range past 0xFFFF";

    // MOV DPTR,#2000h / MOV A,#42h / MOVX @DPTR,A / SJMP $
    ASSERT_EQ(ramWrite(chip, 0, {0x90, 0x20, 0x00, 0x74, 0x42, 0xF0, 0x80, 0xFE}), 8);
    chip.run(1'000'000);
    uint8_t v = 0;
    chip.readRam(0x2000, &v, 1);
    EXPECT_EQ(v, 0) << "held CPU does not run";
    ASSERT_EQ(ramWrite(chip, 0xE600, {0}), 1);
    EXPECT_FALSE(chip.cpuHeld());
    chip.run(1'000'000);
    chip.readRam(0x2000, &v, 1);
    EXPECT_EQ(v, 0x42);
    uint8_t cpucs = 0;
    ASSERT_EQ(ramWrite(chip, 0xE600, {1}), 1);
    ASSERT_EQ(chip.control(0xC0, 0xA0, 0xE600, 0, &cpucs, 1, 100), 1);
    EXPECT_EQ(cpucs & 1, 1);
    EXPECT_TRUE(chip.cpuHeld());
}

TEST(Fx2Usb, FirmwareAnswersVendorRequestThroughEp0WithRenum)
{
    Fx2Chip chip;
    download(chip, kVendorFirmware);
    uint8_t reply = 0;
    ASSERT_EQ(chip.control(0xC0, 0xB5, 0x005A, 0, &reply, 1, 100), 1);
    EXPECT_EQ(reply, 0xA5);
    EXPECT_EQ(chip.control(0xC0, 0xB6, 0, 0, &reply, 1, 100), kUsbPipe);
    ASSERT_EQ(chip.control(0xC0, 0xB5, 0x0001, 0, &reply, 1, 100), 1) << "a new set-up clears the stall";
    EXPECT_EQ(reply, 0xFE);
    uint8_t d[18];
    EXPECT_EQ(chip.control(0x80, 6, 0x0100, 0, d, 18, 100), kUsbPipe) << "with RENUM standard requests go to the firmware";
    uint8_t ram[2] = {};
    EXPECT_EQ(chip.control(0xC0, 0xA0, 0x0000, 0, ram, 2, 100), 2) << "0xA0 stays with the chip";
    EXPECT_EQ(ram[0], 0x90);
}

TEST(Fx2Usb, EchoesBulkOutPacketsToBulkIn)
{
    Fx2Chip chip;
    download(chip, kEchoFirmware);
    for (int length : {5, 512, 600, 0}) {
        std::vector<uint8_t> out(static_cast<size_t>(length));
        for (int i = 0; i < length; ++i)
            out[size_t(i)] = uint8_t(i * 13 + 1);
        ASSERT_EQ(chip.bulkOut(0x02, out.data(), length, 1000), length);
        // A full 512-byte packet ends a read only when the read asks for no more (no ZLP follows).
        std::vector<uint8_t> in(1024);
        ASSERT_EQ(chip.bulkIn(0x86, in.data(), length == 512 ? 512 : 1024, 1000), length) << length;
        for (int i = 0; i < length; ++i)
            ASSERT_EQ(in[size_t(i)], uint8_t(~out[size_t(i)])) << i;
    }
    uint8_t small[4];
    const uint8_t five[5] = {1, 2, 3, 4, 5};
    ASSERT_EQ(chip.bulkOut(0x02, five, 5, 1000), 5);
    EXPECT_EQ(chip.bulkIn(0x86, small, 4, 1000), kUsbOverflow);
    const uint64_t before = chip.virtualTimeNs();
    EXPECT_EQ(chip.bulkIn(0x86, small, 4, 250), kUsbTimeout);
    EXPECT_NEAR(double(chip.virtualTimeNs() - before), 250e6, 2e6);
    EXPECT_EQ(chip.bulkIn(0x02, small, 4, 10), kUsbInvalidParam);
}

TEST(Fx2Usb, BulkOutWaitsForAnArmedBuffer)
{
    Fx2Chip chip;
    uint8_t b[8] = {};
    EXPECT_EQ(chip.bulkOut(0x02, b, 8, 20), kUsbTimeout) << "OUT buffers start unarmed";
}

TEST(Fx2Usb, FirmwareReenumeratesWithItsOwnIdentity)
{
    Fx2Chip chip;
    const uint32_t boot = chip.generation();
    download(chip, renumeratingFirmware());
    chip.run(2'000'000);
    EXPECT_FALSE(chip.attached()) << "DISCON set";
    EXPECT_EQ(chip.control(0x80, 6, 0x0100, 0, nullptr, 0, 10), kUsbNoDevice);
    ASSERT_TRUE(chip.waitEnumerated(boot, 1000));
    EXPECT_EQ(chip.generation(), boot + 1);
    EXPECT_EQ(chip.identity().vendor, 0x0547);
    EXPECT_EQ(chip.identity().product, 0x1005);
    EXPECT_EQ(chip.identity().release, 0x0022);
    uint8_t d[255];
    EXPECT_EQ(chip.control(0x80, 6, 0x0200, 0, d, 255, 100), 32) << "SUDPTR uses wTotalLength";
    EXPECT_EQ(chip.control(0x80, 6, 0x0100, 0, d, 8, 100), 8) << "cut to wLength";
}

TEST(Fx2Usb, EepromBootC0AndC2)
{
    {
        Fx2Chip chip;
        chip.setEeprom({0xC0, 0x47, 0x05, 0x04, 0x10, 0x01, 0x00, 0x00});
        chip.powerOn();
        EXPECT_TRUE(chip.attached());
        EXPECT_TRUE(chip.cpuHeld());
        EXPECT_EQ(chip.identity().product, 0x1004);
    }
    std::vector<uint8_t> e = {0xC2, 0x47, 0x05, 0x04, 0x10, 0x01, 0x00, 0x00};
    const std::vector<uint8_t> code = renumeratingFirmware();
    e.insert(e.end(), {uint8_t(code.size() >> 8), uint8_t(code.size()), 0x00, 0x00});
    e.insert(e.end(), code.begin(), code.end());
    e.insert(e.end(), {0x80, 0x01, 0xE6, 0x00, 0x00});
    Fx2Chip chip;
    chip.setEeprom(e);
    chip.powerOn();
    EXPECT_FALSE(chip.cpuHeld()) << "the closing record released the CPU";
    const uint32_t generation = chip.generation();
    ASSERT_TRUE(chip.waitEnumerated(generation, 1000));
    EXPECT_EQ(chip.identity().product, 0x1005);
    EXPECT_EQ(chip.eeprom().size(), I2cEeprom::kCapacity);
}

TEST(Fx2Usb, I2cControllerReadsAndWritesTheEeprom)
{
    Fx2Machine m;
    m.eeprom.setContents({0xC0, 0x11, 0x22, 0x33});
    auto start = [&](uint8_t address) {
        m.registers.write(kI2CS, 0x80);
        m.registers.write(kI2DAT, address);
        return m.registers.read(kI2CS);
    };
    EXPECT_EQ(start(0xA2) & 0x03, 0x03) << "DONE and ACK from the EEPROM";
    m.registers.write(kI2DAT, 0x00);
    m.registers.write(kI2DAT, 0x01); // word address 0x0001
    m.registers.write(kI2DAT, 0x99); // written at 0x0001
    m.registers.write(kI2CS, 0x40);  // STOP
    EXPECT_EQ(m.eeprom.contents()[1], 0x99);
    start(0xA2);
    m.registers.write(kI2DAT, 0x00);
    m.registers.write(kI2DAT, 0x01);
    EXPECT_EQ(start(0xA3) & 0x02, 0x02);
    m.registers.read(kI2DAT);           // dummy read clocks in 0x0001
    m.registers.write(kI2CS, 0x20);     // LASTRD before the read that clocks in the last byte
    EXPECT_EQ(m.registers.read(kI2DAT), 0x99);
    m.registers.write(kI2CS, 0x40);     // STOP, then fetch the last byte
    EXPECT_EQ(m.registers.read(kI2DAT), 0x22);
    EXPECT_EQ(start(0xA0) & 0x02, 0) << "nothing at bus address 0x50";
}

TEST(Fx2Usb, UnplugEndsABlockingBulkInOnAnotherThread)
{
    Fx2Chip chip;
    download(chip, kEchoFirmware);
    int result = 0;
    std::thread reader([&] {
        uint8_t b[512];
        result = chip.bulkIn(0x86, b, 512, 0); // no time-out
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    chip.unplug();
    reader.join();
    EXPECT_EQ(result, kUsbNoDevice);
    EXPECT_FALSE(chip.attached());
    uint8_t b[1] = {0};
    EXPECT_EQ(chip.bulkOut(0x02, b, 1, 10), kUsbNoDevice);
    EXPECT_EQ(chip.control(0xC0, 0xA0, 0, 0, b, 1, 10), kUsbNoDevice);
}

TEST(Fx2Usb, LoadIntelHexChecksRecords)
{
    Fx2Chip chip;
    std::string error;
    EXPECT_TRUE(chip.loadIntelHex(":0300000002001EDD\r\n:00000001FF\r\n", &error)) << error;
    uint8_t v[3];
    chip.readRam(0, v, 3);
    EXPECT_EQ(v[0], 0x02);
    EXPECT_EQ(v[2], 0x1E);
    EXPECT_FALSE(chip.loadIntelHex(":0300000002001EDC\n:00000001FF\n", &error)) << "checksum";
    EXPECT_FALSE(chip.loadIntelHex(":0300000002001EDD\n", &error)) << "no end record";
    EXPECT_FALSE(chip.loadIntelHex(":01400000AA15\n:00000001FF\n", &error)) << "outside RAM";
}

} // namespace
} // namespace corvane::sim::test
