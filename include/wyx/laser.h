/* The tunable laser, whichever make the instrument holds.
 *
 * setLaserType registers a driver and the other calls go through it. Unless its comment says otherwise, a
 * call gives 0; -2 when no driver is registered or the laser refuses; -1 when the laser can't be reached; or
 * the status of the Solvane library, which the error text names, and -2 in place of a positive one. */
#ifndef WYX_LASER_H
#define WYX_LASER_H

#include <kv_api.h>

KV_BEGIN_C

enum {
    WYX_LASER_NONE = 0, /* every call succeeds and does nothing */
    WYX_LASER_NEW_FOCUS_8700 = 1,
    WYX_LASER_RESERVED = 2, /* has no driver */
    WYX_LASER_SOLVANE = 3,  /* needs libSolvane.so, on the search path or one folder above this library */
    WYX_LASER_VEXA_2200 = 4,
    WYX_LASER_TARSEL = 5,
    WYX_LASER_NONE_2 = 6 /* as WYX_LASER_NONE */
};

/* Registers the driver of a type. The reserved type gives -1 and an unknown one -2; both leave the present
 * driver in use. A Solvane library that is missing or incomplete gives -2 and leaves no driver. */
KV_API int setLaserType(uint8_t type);

/* The last known type that setLaserType was given, even if it failed; 0 at first. */
KV_API uint8_t getLaserType(void);

/* With status 0, *ready is 1 when the laser can sweep and 0 when it can't yet. */
KV_API int IsLaserReady(uint16_t* ready);

/* Switches the laser on (1) or off (0); the Tarsel laser also takes 2 and 3, which begin and end its
 * alignment mode. Switching on can take two minutes. The laser LED is lit by every attempt to switch on and
 * goes dark only when switching off succeeds. Without a driver, the result is the last status of a driver
 * (0 at first), and the state is recorded if that is 0. */
KV_API int setLaserState(uint8_t on);

/* The last state that was set with success; 0 at first. */
KV_API uint8_t getLaserState(void);

KV_API int setLaserPower(float powerMw);

/* The range of the next sweep, widened to 1 nm if it is less. The Solvane driver adds the configured DAC
 * extension at both ends, unless the second form is used. */
KV_API int setWavelength_sgl(float startNm, float endNm);
KV_API int setWLwithoutDacExtend(float startNm, float endNm);

/* 1 starts a sweep; 0 aborts it, where the laser can. */
KV_API int setSweepState(int state);

/* Waits for the last operation. The New Focus, Vexa and Tarsel drivers give 1 when it is complete and 0 when
 * it isn't. Without a driver, the result is the last status of a driver (0 at first). */
KV_API int pollLaser(void);

/* Lets the driver release what it holds. This also happens when the library is unloaded. */
KV_API int cleanupLaserHW(void);

/* No driver can give an identification text: -2, and the buffer stays untouched. */
KV_API int getLaserIDN(char* buffer);

/* -2 unless the Solvane driver is registered. */
KV_API int Slv_setSweepRate(float rateNmPerS);

/* The size of a buffer for a laser's reply, which is cut to fit and always terminated. */
enum { WYX_LASER_REPLY_BYTES = 100 };

/* Sends row 0 to 51 of the New Focus command table, with the value if the command takes one, or a text as it
 * stands. The reply is not judged. 0; -1 with an empty reply when the laser can't be reached; -3 for another
 * row. Neither needs a registered driver. */
KV_API int sendNFMsg(int row, float value, char* reply);
KV_API int sendNFTextMsg(const char* text, char* reply);

/* For hosts that still call them: these do nothing and give 0. */
KV_API int InitZYR_HW(void);
KV_API int IsDebug(void);
KV_API int IsInternalSW(void);
KV_API int IsVirtualInstrument(void);
KV_API int openPort(void);
KV_API int powerUpOstrel(void);
KV_API int setOstrelLaserState(void);
KV_API int setOstrelLaserState2(void);

KV_END_C

#endif
