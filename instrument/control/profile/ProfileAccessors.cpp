// The accessors that hand a value through unchanged. Those that apply a rule are in ProfileRules.cpp.
#include "instrument/control/profile/ProfileRecord.hpp"

using wyx::profile;

// clang-format off
extern "C" {

// Each call here goes to the one record that profile() returns, so a value that is set shows in
// the next read. The flag becomes 1 or 0 for C callers.
uint8_t IsConfigurationLoaded() { return profile().loaded; }
// The port numbers are floats in the record too, so their options are parsed as floats.
float CfgGetNumSrcPorts() { return profile().sourcePorts; }
float CfgGetNumDetPorts() { return profile().detectorPorts; }
float CfgGetFirstAvailPort() { return profile().firstPort; }

// The configured delay, before decimation.
float CfgGetActualTrigDelay() { return profile().actualTriggerDelayNs; }
// The delay after decimation: 400 with a decimation factor of 4 gives 100. rangeOfSamples works
// with this one.
float CfgGetTriggerDelay() { return profile().triggerDelayNs(); }
// This is not the configured number, which copyNumbers puts into baseReflectionDelayNs; the two
// differ by the host's offset.
float CfgGetReflectionDelay() { return profile().reflectionDelayNs; }
float CfgGetTransmissionDelay() { return profile().transmissionDelayNs; }
float CfgGetSpinnerDelay() { return profile().spinnerDelayNs; }
float CfgGetAuxDelay() { return profile().auxDelayNs; }
float CfgGetInternalCaldelay() { return profile().internalCalDelayNs; }
float getReferenceDelay() { return profile().referenceDiffDelayNs; }
float getAuxTimeSliceWidth() { return profile().auxTimeSliceWidthNs; }

float CfgGetStartWL() { return profile().startNm; }
float CfgGetEndWL() { return profile().endNm; }
// A field of its own, not worked out here from the start and the end: changing those doesn't
// change it.
float CfgGetWLRange() { return profile().rangeNm; }
float CfgGetStartWLFast() { return profile().fastStartNm; }
float CfgGetMinScanRange() { return profile().minRangeNm; }
// Filled from the option "DAQ Extend (nm)". The similar "DAC Extend (nm)" has no field and stays a
// text among the options.
float CfgGetDacExtend() { return profile().daqExtensionNm; }
// 1550 until it is set, as no option fills it.
float getRefWavelength() { return profile().referenceWavelengthNm; }
void setRefWavelength(float wavelengthNm) { profile().referenceWavelengthNm = wavelengthNm; }

uint8_t CfgGetScanMode() { return profile().scanMode; }
// Stores the number as it is, without checking that it is a known mode.
void CfgSetScanMode(uint8_t mode) { profile().scanMode = mode; }
uint8_t CfgGetZYRLongRangeOnly() { return profile().longRangeOnly; }
void CfgSetZYRLongRangeOnly(uint8_t flag) { profile().longRangeOnly = flag; }
// It has no plain setter here, because the gas-cell lines must move with it. It starts at 1, since
// triggerDelayNs divides by it.
uint8_t CfgGetDeciFactor() { return profile().decimationFactor; }
uint8_t CfgGetResSelection() { return profile().resolutionSelection; }
// The points that are kept, not the samples that are acquired, which getRawScanSize gives.
uint32_t CfgGetMaxRawMeasCount() { return profile().maxRawMeasCount; }
float getDutLength() { return profile().dutLength; }
void SetDutLength(float length) { profile().dutLength = length; }

uint8_t CfgGetLaserType() { return profile().laserType; }
float CfgGetLaserPower() { return profile().laserPowerMw; }
// Changes the record only and sends nothing. The Vexa2200 gets the new power when setStateVexa2200
// next sets it.
void CfgSetLaserPower(float powerMw) { profile().laserPowerMw = powerMw; }
float CfgGetLaserSlope() { return profile().laserSlopeVPerNm; }
void CfgSetLaserSlope(float voltsPerNm) { profile().laserSlopeVPerNm = voltsPerNm; }
float CfgGetLaserIntercept() { return profile().laserInterceptV; }
void CfgSetLaserIntercept(float volts) { profile().laserInterceptV = volts; }
// The two configured ranges, for normal and fast scans. The Vexa2200 driver asks CfgGetLaserAccel
// instead of either.
float CfgGetLaserAccelNormal() { return profile().normalAccelRangeNm; }
float CfgGetLaserAccelFast() { return profile().fastAccelRangeNm; }
uint8_t CfgGetSweepMode() { return profile().sweepMode; }
void CfgSetSweepMode(uint8_t mode) { profile().sweepMode = mode; }

float CfgGetLMChanGain() { return profile().lmChannelGain; }
float CfgGetSChanGain() { return profile().sChannelGain; }
float CfgGetPChanGain() { return profile().pChannelGain; }
float CfgGetSpinChanGain() { return profile().spinChannelGain; }
float CfgGetTrigChanGain() { return profile().triggerChannelGain; }
// No option fills this field, so loading a configuration leaves it alone.
float CfgGetHystLow() { return profile().hysteresisLow; }

// The option is range-checked on loading: more than 65535 steps are refused, not wrapped.
uint16_t CfgGetMotorSteps() { return profile().motorSteps; }
uint8_t CfgGetMotorStartDirection() { return profile().motorStartDirection; }
uint16_t CfgGetMotorStartPos1() { return profile().motorStartPos1; }
uint16_t CfgGetMotorStartPos2() { return profile().motorStartPos2; }

float CfgGetInternalDispersion() { return profile().internalDispersionFsPerGhz; }
void CfgSetInternalDispersion(float fsPerGhz) { profile().internalDispersionFsPerGhz = fsPerGhz; }
// Element i comes from the option whose key is "sAmp" followed by i, so this one is "sAmp0". The
// phases and the p values follow the same pattern.
float CfgGetsAmp0() { return profile().sAmplitude[0]; }
float CfgGetsAmp1() { return profile().sAmplitude[1]; }
float CfgGetsAmp2() { return profile().sAmplitude[2]; }
float CfgGetsAmp3() { return profile().sAmplitude[3]; }
float CfgGetsPhase0() { return profile().sPhase[0]; }
float CfgGetsPhase1() { return profile().sPhase[1]; }
float CfgGetsPhase2() { return profile().sPhase[2]; }
float CfgGetsPhase3() { return profile().sPhase[3]; }
float CfgGetpAmp0() { return profile().pAmplitude[0]; }
float CfgGetpAmp1() { return profile().pAmplitude[1]; }
float CfgGetpAmp2() { return profile().pAmplitude[2]; }
float CfgGetpAmp3() { return profile().pAmplitude[3]; }
float CfgGetpPhase0() { return profile().pPhase[0]; }
float CfgGetpPhase1() { return profile().pPhase[1]; }
float CfgGetpPhase2() { return profile().pPhase[2]; }
float CfgGetpPhase3() { return profile().pPhase[3]; }

// These are the same for every instrument.
float CfgGetHcnWindow() { return 0.6F; }
// This and the values below don't depend on the record, so they hold before a configuration is
// loaded as well.
float CfgGetMinSweepRate() { return 10; }
float CfgGetSegmentLength() { return 3; }
// As a factor, 1 changes nothing, and neither does an offset of 0.
float CfgGetGainRatio() { return 1; }
float CfgGetVoltOffset() { return 0; }
float CfgGetAux2Delay() { return 0; }
float CfgGetHystHigh() { return 0; }
float CfgGetDacRate() { return 0; }
float CfgGetDeviceID() { return 0; }

} // extern "C"
// clang-format on
