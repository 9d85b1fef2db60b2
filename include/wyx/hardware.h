/* The connection to the instrument, its versions, LEDs, warm-up counter and EEPROM.
 *
 * A status is 0, or -1 when the instrument is not connected or does not answer; other statuses are named
 * where they occur. ErrMgr_getMsg gives the reason. The caller owns every buffer. */
#ifndef WYX_HARDWARE_H
#define WYX_HARDWARE_H

#include <kv_api.h>

KV_BEGIN_C

/* Loads the USB plug-in from this library's folder and connects. After a failure an earlier connection stays
 * in use. */
KV_API int initCypress(void);

enum { WYX_VERSION_TEXT_BYTES = 256 };

/* The USB micro-controller's version, terminated, into WYX_VERSION_TEXT_BYTES bytes. `details` becomes the
 * empty text. */
KV_API int getUSBversion(char* version, char* details);

/* As in "Platform 2, v 3.1.4, Revision 7, Built 5/11/2020", into WYX_VERSION_TEXT_BYTES bytes. */
KV_API int getFGPAversion(char* version);
KV_API int getFGPAversion_numeric(uint8_t* major, uint8_t* minor, uint8_t* patch);

/* 1 when the FPGA is newer than this version, 0 when it is the same, -1 when it is older or can't be read. */
KV_API int CheckFPGAVersion(uint8_t major, uint8_t minor, uint8_t patch);

/* 0 resets the whole FPGA, 1 and 2 parts of its system block, 3 the acquisition block, 4 the read-out block
 * and 5 the motor block. -1 for any other number. */
KV_API int resetFPGA(uint8_t block);
/* resetFPGA(0). */
KV_API int resetZYR_HW(void);

/* The hardware counts as on (1) while any of its LEDs is lit. ZYR_HW_On gives 0 after a failure too. */
KV_API int ZYR_HW_On(void);
KV_API int getZYR_HW_State(uint8_t* on);

/* LEDs 0 to 7; -3 for any other. The library itself uses 1 (laser on) and 2 (acquiring). */
KV_API int SetLED(uint8_t led, uint8_t on);

/* The seconds until the instrument will have been on for this many minutes. */
KV_API int WarmUpTimeRemaining(uint32_t minutes, uint32_t* seconds);

/* 0 once the computer has been on for this many minutes, and from then on. Until then the seconds that are
 * left: the computer's or the instrument's, whichever are more. Works without an instrument. */
KV_API float SystemWarmUp(uint32_t minutes);

/* `length` bytes of the EEPROM, which must lie between 0x4000 and 0x7FFF (-1 otherwise). */
KV_API int ReadEEPROM(uint16_t address, uint16_t length, uint8_t* bytes);
KV_API int WriteEEPROM(uint16_t address, uint16_t length, const uint8_t* bytes);

/* Stores the decimation factor that the next start uses, with resolution selection 0. */
KV_API int WriteEEPROM_Deci(uint8_t factor);

/* Where the configuration text and the whole data area lie in the EEPROM, in bytes. Always 0. */
KV_API int GetEepromCfgBankInfo(uint16_t* address, uint16_t* size);
KV_API int GetEepromDataSectionInfo(uint16_t* address, uint16_t* size);

KV_END_C

#endif
