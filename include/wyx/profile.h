/* The instrument's parameters, as the last configuration (configuration.h) and the setters left them.
 * Before the first configuration they are 0 unless a comment says otherwise. Nothing here talks to the
 * instrument, and nothing that is set here is stored in it. */
#ifndef WYX_PROFILE_H
#define WYX_PROFILE_H

#include <kv_api.h>

KV_BEGIN_C

/* 1 once a text from the instrument, a file or a string has been loaded; the defaults don't count. */
KV_API uint8_t IsConfigurationLoaded(void);
/* Marks the configuration as not loaded and keeps its values. Returns 0. */
KV_API int ClearConfiguration(void);

/* ---- Identity ---- */

enum { WYX_SYSTEM_TYPE_BYTES = 64 };
/* Copies the terminated text into a buffer of WYX_SYSTEM_TYPE_BYTES. Returns 0. */
KV_API int CfgGetSystemType(char* buffer);

/* Each copies what fits of its text into `size` bytes, terminated, and returns the length of the copy. */
KV_API uint32_t CfgGetSystemSerialNum(char* buffer, uint32_t size);
KV_API uint32_t CfgGetHWVersion(char* buffer, uint32_t size);
KV_API uint32_t CfgGetOBSerialNum(char* buffer, uint32_t size);
KV_API uint32_t CfgGetLaserSerialNum(char* buffer, uint32_t size);
KV_API uint32_t CfgGetWavelengthBand(char* buffer, uint32_t size);

KV_API float CfgGetDeviceID(void); /* always 0 */
KV_API float CfgGetNumSrcPorts(void);
KV_API float CfgGetNumDetPorts(void);
KV_API float CfgGetFirstAvailPort(void); /* 1 at first */

/* ---- Delays, in ns ---- */

/* The delay of the trigger interferometer as it is built, and that delay over the decimation factor: the
 * samples that a sweep takes per GHz. */
KV_API float CfgGetActualTrigDelay(void);
KV_API float CfgGetTriggerDelay(void);
/* Sets the delay as it is built. The gas-cell lines move to their new sample positions. */
KV_API void CfgSetTriggerDelay(float delayNs);

KV_API float CfgGetReflectionDelay(void);
/* Puts the reflection delay this far from the configured one; offsets don't add up. */
KV_API void CfgSetReflectionDelay(float offsetNs);

KV_API float CfgGetTransmissionDelay(void);
KV_API float CfgGetSpinnerDelay(void);
KV_API float CfgGetAuxDelay(void);
KV_API float CfgGetAux2Delay(void); /* always 0 */
KV_API float CfgGetInternalCaldelay(void);
KV_API float getReferenceDelay(void);
KV_API float getAuxTimeSliceWidth(void);

/* 1 when the instrument has an internal calibration path, that is, a delay for one. */
KV_API uint8_t isICavailable(void);

/* ---- Wavelengths, in nm ---- */

KV_API float CfgGetStartWL(void);
KV_API float CfgGetEndWL(void);
KV_API float CfgGetWLRange(void);
KV_API float CfgGetStartWLFast(void);
KV_API float CfgGetMinScanRange(void); /* 1 at first */
KV_API float CfgGetHcnWindow(void);    /* the width that is searched for a gas-cell line: 0.6 */

/* What an acquisition records beyond each end of a scan, in nm and in samples. */
KV_API float CfgGetDacExtend(void);
KV_API float CfgGetDacExtendNumPts(void);

/* ---- Scans ---- */

enum { WYX_SCAN_MODE_STANDARD = 0, WYX_SCAN_MODE_EXTENDED = 1 };
KV_API uint8_t CfgGetScanMode(void);
KV_API void CfgSetScanMode(uint8_t mode);

/* Only kept for the host. */
KV_API uint8_t CfgGetZYRLongRangeOnly(void);
KV_API void CfgSetZYRLongRangeOnly(uint8_t flag);

/* 1 (as at first), 2 or 4. The gas-cell lines move to their new sample positions. */
KV_API uint8_t CfgGetDeciFactor(void);
KV_API void CfgSetDeciFactor(uint8_t factor);

/* The range of the decimation entry (decimation.h) that the instrument had stored at the last load. */
KV_API uint8_t CfgGetResSelection(void);

/* The points of the longest scan, a power of two. */
KV_API uint32_t CfgGetMaxRawMeasCount(void);

/* The distance in m at which a long-range scan is sharpest, 250 at first. */
KV_API float getDutLength(void);
KV_API void SetDutLength(float length);
KV_API float CfgGetSegmentLength(void); /* always 3 */

/* ---- Laser ---- */

KV_API uint8_t CfgGetLaserType(void);
KV_API float CfgGetLaserPower(void); /* mW */
KV_API void CfgSetLaserPower(float powerMw);
KV_API float CfgGetLaserSlope(void); /* V/nm */
KV_API void CfgSetLaserSlope(float voltsPerNm);
KV_API float CfgGetLaserIntercept(void); /* V */
KV_API void CfgSetLaserIntercept(float volts);

/* Sweep rates in nm/s. In the extended scan mode both getters give that mode's own rate. */
KV_API float CfgGetSweepRate(void);
KV_API float CfgGetDefaultSweepRate(void);
/* Sets the rate of the standard mode, held between the two limits. */
KV_API void CfgSetSweepRate(float nmPerS);
KV_API float CfgGetMinSweepRate(void); /* 10 */
KV_API float CfgGetMaxSweepRate(void); /* 100 in the 1310 nm band, else 200 */

/* The nm over which the laser gathers speed. The sweep mode chooses: 0 normal, any other fast. */
KV_API float CfgGetLaserAccel(void);
KV_API float CfgGetLaserAccelNormal(void);
KV_API float CfgGetLaserAccelFast(void);
KV_API uint8_t CfgGetSweepMode(void);
KV_API void CfgSetSweepMode(uint8_t mode);

/* ---- Analog front end ---- */

/* The settings of the channels' gain DACs. */
KV_API float CfgGetLMChanGain(void);
KV_API float CfgGetSChanGain(void);
KV_API float CfgGetPChanGain(void);
KV_API float CfgGetSpinChanGain(void);
KV_API float CfgGetTrigChanGain(void);

/* The setter takes a level and keeps the code 12.8 * level + 127, which the getter gives. A code below 0
 * becomes 0, and one above 255 becomes 127. */
KV_API float CfgGetHystLow(void);
KV_API void CfgSetHystLow(float level);
KV_API float CfgGetHystHigh(void); /* always 0 */

KV_API void CfgGetDCoffsets(float offsets[4]); /* always 0 */
KV_API float CfgGetDacRate(void);              /* always 0 */
KV_API float CfgGetVoltOffset(void);           /* always 0 */
KV_API float CfgGetGainRatio(void);            /* always 1 */

/* ---- Motors ---- */

KV_API uint16_t CfgGetMotorSteps(void); /* the full travel, 7000 at first */
KV_API uint8_t CfgGetMotorStartDirection(void);
KV_API uint16_t CfgGetMotorStartPos1(void);
KV_API uint16_t CfgGetMotorStartPos2(void);
/* The pause between steps: 3 for a motor of more than 755 steps, else 10. */
KV_API uint8_t CfgGetStepDelay(void);
/* The steps that make one 755th of the travel, at least 1. */
KV_API uint8_t CfgGetStepSize(void);

/* ---- Corrections ---- */

KV_API float CfgGetInternalDispersion(void); /* fs/GHz */
KV_API void CfgSetInternalDispersion(float fsPerGhz);

/* The roll-off polynomials have 7, 7 and 12 coefficients; any other index gives 0. */
KV_API float CfgGetStdRolloffCoeff(int index);
KV_API float CfgGetDeciRolloffCoeff(int index);
KV_API float CfgGetLongRolloffCoeff(int index);

KV_API void CfgGetAmpScaleFactorCoeffs(float coefficients[3]);
KV_API void CfgGetPhaseScaleFactorCoeffs(float coefficients[3]);

/* The amplitude and phase calibration of the S and the P channel. */
KV_API float CfgGetsAmp0(void);
KV_API float CfgGetsAmp1(void);
KV_API float CfgGetsAmp2(void);
KV_API float CfgGetsAmp3(void);
KV_API float CfgGetsPhase0(void);
KV_API float CfgGetsPhase1(void);
KV_API float CfgGetsPhase2(void);
KV_API float CfgGetsPhase3(void);
KV_API float CfgGetpAmp0(void);
KV_API float CfgGetpAmp1(void);
KV_API float CfgGetpAmp2(void);
KV_API float CfgGetpAmp3(void);
KV_API float CfgGetpPhase0(void);
KV_API float CfgGetpPhase1(void);
KV_API float CfgGetpPhase2(void);
KV_API float CfgGetpPhase3(void);

KV_END_C

#endif
