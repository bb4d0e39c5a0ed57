/* FX2 (EZ-USB FX2) special function registers and external-data control registers used by the
 * VNA firmware and the loader. Addresses from the FX2 technical reference manual: chapter 15
 * "Registers" (15.2 special function registers, 15.5 general configuration, 15.6 endpoint
 * configuration, 15.11-15.12 USB control and endpoint buffers); SDCC 8051 syntax only. */
#ifndef FX2REGS_H
#define FX2REGS_H

/* ---- SFRs (TRM 15.2) ---- */
__sfr __at(0x80) IOA;
__sfr __at(0x81) SP;
__sfr __at(0x82) DPL0;
__sfr __at(0x83) DPH0;
__sfr __at(0x84) DPL1;
__sfr __at(0x85) DPH1;
__sfr __at(0x86) DPS;
__sfr __at(0x87) PCON;
__sfr __at(0x88) TCON;
__sfr __at(0x89) TMOD;
__sfr __at(0x8A) TL0;
__sfr __at(0x8C) TH0;
__sfr __at(0x8E) CKCON;
__sfr __at(0x90) IOB;
__sfr __at(0x91) EXIF;
__sfr __at(0xA1) INT2CLR;
__sfr __at(0xA2) INT4CLR;
__sfr __at(0xA8) IE;
__sfr __at(0xAF) AUTOPTRSETUP;
__sfr __at(0xB0) IOD;
__sfr __at(0xB2) OEA;
__sfr __at(0xB3) OEB;
__sfr __at(0xB5) OED;
__sfr __at(0xC8) T2CON;
__sfr __at(0xCA) RCAP2L;
__sfr __at(0xCB) RCAP2H;
__sfr __at(0xCC) TL2;
__sfr __at(0xCD) TH2;
__sfr __at(0xD8) EICON;
__sfr __at(0xE8) EIE;

/* bit-addressable SFR bits: port pins (TRM 13.3), TCON, IE, T2CON, EICON, EIE */
__sbit __at(0x80) PA0;
__sbit __at(0x81) PA1;
__sbit __at(0x82) PA2;
__sbit __at(0x83) PA3;
__sbit __at(0x84) PA4;
__sbit __at(0x85) PA5;
__sbit __at(0x86) PA6;
__sbit __at(0x87) PA7;
__sbit __at(0x90) PB0;
__sbit __at(0x91) PB1;
__sbit __at(0x95) PB5;
__sbit __at(0x96) PB6;
__sbit __at(0x97) PB7;
__sbit __at(0x8C) TR0;
__sbit __at(0x8D) TF0;
__sbit __at(0xA9) ET0;
__sbit __at(0xAD) ET2;
__sbit __at(0xAF) EA;
__sbit __at(0xCA) TR2;
__sbit __at(0xCF) TF2;
__sbit __at(0xDC) RESI; /* EICON.4: resume interrupt flag (TRM 4.3.3) */
__sbit __at(0xDD) ERESI;
__sbit __at(0xE8) EUSB; /* EIE.0: USB (INT2) interrupt enable */

/* ---- external-data registers (TRM 15.5-15.12) ---- */
#define XREG(addr) (*(volatile __xdata unsigned char*)(addr))
#define CPUCS XREG(0xE600)
#define IFCONFIG XREG(0xE601)
#define REVCTL XREG(0xE60B)
#define EP1OUTCFG XREG(0xE610)
#define EP1INCFG XREG(0xE611)
#define EP2CFG XREG(0xE612)
#define EP4CFG XREG(0xE613)
#define EP6CFG XREG(0xE614)
#define EP8CFG XREG(0xE615)
#define INTSETUP XREG(0xE668)
#define USBIE XREG(0xE65C)
#define USBIRQ XREG(0xE65D)
#define USBCS XREG(0xE680)
#define SUSPEND XREG(0xE681)
#define WAKEUPCS XREG(0xE682)
#define TOGCTL XREG(0xE683)
#define EP0BCH XREG(0xE68A)
#define EP0BCL XREG(0xE68B)
#define EP2BCH XREG(0xE690)
#define EP2BCL XREG(0xE691)
#define EP6BCH XREG(0xE698)
#define EP6BCL XREG(0xE699)
#define EP0CS XREG(0xE6A0)
#define EP1OUTCS XREG(0xE6A1)
#define EP1INCS XREG(0xE6A2)
#define EP2CS XREG(0xE6A3)
#define EP4CS XREG(0xE6A4)
#define EP6CS XREG(0xE6A5)
#define EP8CS XREG(0xE6A6)
#define EP2468STAT XREG(0xE6A8) /* also SFR 0xAA; the XDATA copy needs no SFR paging */
#define SETUPDAT ((volatile __xdata unsigned char*)0xE6B8)
#define EP0BUF ((volatile __xdata unsigned char*)0xE740)
#define EP2FIFOBUF ((volatile __xdata unsigned char*)0xF000)
#define EP6FIFOBUF ((volatile __xdata unsigned char*)0xF800)

/* CPUCS bits (TRM 15.5.1): CLKSPD1:0 = 10 selects 48 MHz */
#define bmCLKSPD48 0x10
#define bmCLKSPD 0x18
/* INTSETUP (TRM 15.7): INT2 autovector enable */
#define bmAV2EN 0x08
/* USBIE / USBIRQ (TRM 15.7) */
#define bmSUDAV 0x01
#define bmSOF 0x02
#define bmSUTOK 0x04
#define bmSUSP 0x08
#define bmURES 0x10
#define bmHSGRANT 0x20
/* USBCS (TRM 15.11.1) */
#define bmHSM 0x80
#define bmDISCON 0x08
#define bmNOSYNSOF 0x04
#define bmRENUM 0x02
#define bmSIGRESUME 0x01
/* WAKEUPCS (TRM 15.11.3) */
#define bmWU2 0x80
#define bmWU 0x40
#define bmWUEN 0x01
/* EPxCS (TRM 15.12) */
#define bmEPSTALL 0x01
#define bmEPBUSY 0x02
#define bmEPEMPTY 0x04
#define bmEPFULL 0x08
#define bmHSNAK 0x80
/* EP2468STAT (TRM 15.12.8) */
#define bmEP2EMPTY 0x01
#define bmEP6FULL 0x20
/* endpoint configuration (TRM 15.6): valid, direction IN, type bulk, double-buffered, 512 bytes */
#define bmEPVALID 0x80
#define bmEPIN 0x40
#define bmEPBULK 0x20
#define bmEPDOUBLE 0x02
/* OUT endpoint byte count: bit 7 of EPxBCL set skips the buffer (TRM 8.6.2.2) */
#define bmSKIP 0x80
/* EXIF.4: USB interrupt request flag */
#define bmEXIF_USBINT 0x10
/* AUTOPTRSETUP (TRM 15.15): both autopointers incrementing, enabled */
#define bmAPTRENABLE 0x07

#endif /* FX2REGS_H */
