/*
 * Lists the library's exports as data, each with arguments for an ordinary call. A bare function
 * name stands for a call whose numbers are 0, whose plain buffers have one element and whose texts
 * and opaque pointers are null; braces give other arguments in the parameters' order. A test can
 * make() an entry as it is or take its absurdVariants(), which change one number at a time but
 * leave those wrapped in size(). The tables are built before main, so another file's static
 * initialiser can't count on them, and an entry with too many arguments ends the program there.
 */
#include "tests/system/ExportTable.hpp"

#include "tests/system/SmallInstrument.hpp"

#include <wyx/acquisition.h>
#include <wyx/alignment.h>
#include <wyx/calibration.h>
#include <wyx/calibration_range.h>
#include <wyx/configuration.h>
#include <wyx/curves.h>
#include <wyx/decimation.h>
#include <wyx/diagnostics.h>
#include <wyx/events.h>
#include <wyx/files.h>
#include <wyx/front_end.h>
#include <wyx/hardware.h>
#include <wyx/instrument.h>
#include <wyx/laser.h>
#include <wyx/light_path.h>
#include <wyx/long_range.h>
#include <wyx/motors.h>
#include <wyx/optics_alignment.h>
#include <wyx/profile.h>
#include <wyx/program_info.h>
#include <wyx/return_loss.h>
#include <wyx/scan.h>
#include <wyx/sdk.h>
#include <wyx/sensing.h>
#include <wyx/settings.h>
#include <wyx/slots.h>
#include <wyx/spot_scan.h>
#include <wyx/storage.h>
#include <wyx/switches.h>
#include <wyx/text_export.h>
#include <wyx/version.h>
#include <wyx/wavelength_reference.h>

namespace test {
namespace {

// Both ends of the range are kept as double because that is what an Argument stores; as() casts
// each one back to the type of its parameter. Passed bare, a wavelength is one of the numbers that
// absurdVariants() replaces, so an entry whose buffers depend on the range has to wrap it in
// size().
constexpr double startNm = smallRange.startNm;
// Varied independently of the start: with startNm at its ordinary value, an end of 0 or -1 gives a
// range that runs backwards, 1e30 one that is far too wide, and NaN one for which no ordered
// comparison holds. An export that takes both bare is thus tried with each end absurd while the
// other is still sensible.
constexpr double endNm = smallRange.endNm;
// The length that buffers and their sizes share, so that a change here reaches both. Multiples
// follow from it: room(6 * n) is 384 elements beside a size(n), and room(n / 2) is 32, so it
// should stay even. Where a call takes its count by pointer, room(1, n) is one element holding 64;
// absurdVariants() passes over pointers, so that count stays true just as size(n) does.
constexpr int n = 64;
// Entries that write a file share this relative name, so nothing may rely on which of them wrote
// it last. Entries that name a file to load use measurementFile, lightPathFile or
// configurationFile instead and don't need a save to have run before. An Argument keeps just the
// pointer to a text, so the text must outlive the tables, as a literal does.
constexpr const char* newFile = "new.bin";

// Holds a place so that a later argument reaches its parameter: in {none, 400} the 400 goes to the
// second one. What it becomes depends on the parameter: 0 for a number, one zeroed element for a
// plain buffer, null for a const char* or an opaque pointer. The end of a list needs no such
// filler, because complete() appends equal ones.
const Argument none;
// Equal to none in every field, since room(1) also has the value 0 and one element; the name tells
// a reader that the parameter points to a single value. pass() makes a new Buffer for each
// parameter, so two of these in one call are two separate blocks and not the same address twice.
const Argument one = room(1);
// Filled with 0, so it starts as an empty text. The entries that use it pass no size for it; the
// constant from the headers has to be right on both sides. Exactly that many elements are
// allocated, with no slack, so that AddressSanitizer can stop a text that is one byte longer.
const Argument date = room(WYX_DATE_TEXT_BYTES);
// For the ZYRSDK_ calls that return texts without taking a size. ZYRSDK_GetMeasurementDetails
// takes five of them, and each gets a block of its own, so a text that is too long is caught at
// its own end instead of spilling into the next one unnoticed.
const Argument sdkText = room(ZYRSDK_TEXT_BYTES);
// getZyrMeasParams_sgl takes five of these and is given no size. getZyrMeasSoftwareStrings shows
// the other convention: it gets size(2) after two buffers of room(2), so longer texts have to be
// cut to fit. With size() the number stays true to the buffers in the absurd variants too.
const Argument slotText = room(WYX_MEAS_TEXT_BYTES);
// ZYR_GetGraphProperties takes three of these and no size, whereas ZYR_GetGraphStrings gets
// buffers of 2 elements and is told so. A new entry needs the same choice: the full length from
// the headers where the export assumes it, or a small room() with a matching size() where the
// export is told.
const Argument graphText = room(WYX_GRAPH_TEXT_BYTES);
// Used for names and paths alike in the light path calls: LPA_GetFilePaths takes four, and
// LPA_GetConfig three with two single values among them. None of these entries passes a size, so a
// shorter buffer here could turn an ordinary call into an overrun.
const Argument linkText = room(WYX_LP_TEXT_BYTES);
// Serves getters as room for their results and setters as an input of zero coefficients. The
// element type is taken from the parameter, so the same Argument fits whatever type an export
// uses. The _sgl setters also get WYX_COEFFICIENT_COUNT as a bare number, not in size(), so their
// variants combine this buffer with other counts.
const Argument polynomial = room(WYX_COEFFICIENT_COUNT);
// Has the greatest length that the headers allow, because LightPath_Analysis and
// LPA_GetPlotSegments are given no size for it. Each of them takes two, and both are allocated and
// zeroed anew whenever the call is made, variants included.
const Argument plot = room(WYX_LP_MAX_PLOT_POINTS);
// LightPath_FindFeatures takes three of these side by side, and the two calls with plots take a
// pair after them. An element has to be something that as() can make from a number, so an array of
// a plain struct other than WyxSampleRange would not compile without a case of its own there.
const Argument features = room(WYX_LP_MAX_FEATURES);

} // namespace

// clang-format off
const std::vector<ExportCall> ordinaryCalls{
    // sdk.h
    ZYRSDK_Shutdown, ZYRSDK_GetLaserState, ZYRSDK_IsLaserReady, ZYRSDK_GetReferenceWavelength,
    ZYRSDK_GetSweepRate, ZYRSDK_GetGainIndex, ZYRSDK_SetGainIndex, ZYRSDK_GetResolutionParameters,
    ZYRSDK_GetInstrumentConfiguration, ZYRSDK_Align, ZYRSDK_Calibrate, ZYRSDK_CalibrateInit,
    ZYRSDK_CalibrateReflector, ZYRSDK_CalibrateInternal, ZYRSDK_GetWLRangeExtended, ZYRSDK_GetGroupIndex,
    ZYRSDK_GetFreqFilterFlag, ZYRSDK_SetFreqFilterFlag, ZYRSDK_GetGraphData, ZYRSDK_GetDecimationSize,
    ZYRSDK_GetTimeFilterFlag, ZYRSDK_SetTimeFilterFlag, ZYRSDK_GetSPData, ZYRSDK_GetSensingParameters,
    ZYRSDK_GetSensingParametersAdvanced, ZYRSDK_GetSensingFlag, ZYRSDK_SetSensingFlag,
    {ZYRSDK_GetLastErrorMessage, {sdkText}},
    {ZYRSDK_SetLaserState, {1}},
    {ZYRSDK_SetSweepRate, {20}},
    {ZYRSDK_GetGainStrings, {sdkText}},
    {ZYRSDK_GetGainString, {1, one, sdkText}},
    {ZYRSDK_GetLengthRanges, {room(WYX_MAX_DECI_ENTRIES)}},
    {ZYRSDK_GetLengthParameters, {0, room(WYX_MAX_DECI_RANGES)}},
    {ZYRSDK_GetCalilbrationDetails, {sdkText, one, one, one, room(WYX_MAX_CAL_RANGES), one, sdkText}},
    {ZYRSDK_CoerceWavelength, {startNm, 1, 1}},
    {ZYRSDK_GetExtendedSpotScanRanges, {room(ZYRSDK_EXTENDED_SPOT_SPANS)}},
    {ZYRSDK_SetGroupIndex, {1.47}},
    {ZYRSDK_CalcReturnLoss, {0, 2, 0.1, WYX_UNIT_M}},
    {ZYRSDK_CalcGraphData, {0, WYX_DOMAIN_TIME, WYX_GRAPH_AMPLITUDE, 1, 2, WYX_UNIT_M, 1, 5, WYX_UNIT_M}},
    {ZYRSDK_CalcDataSizes, {0, WYX_DOMAIN_TIME, WYX_GRAPH_AMPLITUDE, 1, 2, WYX_UNIT_M}},
    {ZYRSDK_CalcXAxis, {0, WYX_DOMAIN_TIME, WYX_GRAPH_AMPLITUDE, 100, size(n), 0, WYX_UNIT_M, room(n)}},
    {ZYRSDK_CalcMeasurement, {0, WYX_DOMAIN_TIME, WYX_GRAPH_AMPLITUDE, 100, size(n), 0, 5, room(n)}},
    {ZYRSDK_GetGraphLabels, {0, 0, 0, sdkText, one, sdkText, sdkText}},
    {ZYRSDK_SetDecimationSize, {1000}},
    {ZYRSDK_CalcSP, {0, 1, 2, WYX_UNIT_M}},
    {ZYRSDK_DoFFT, {room(n), room(n), size(n)}},
    {ZYRSDK_LoadBinaryFile, {0, measurementFile}},
    {ZYRSDK_SaveBinaryFile, {0, newFile}},
    {ZYRSDK_SaveBinarySegmentFile, {0, newFile, 1, 2, WYX_UNIT_M}},
    {ZYRSDK_SaveTextFile, {0, newFile, room(2, WYX_GRAPH_LINEAR_AMPLITUDE), size(2), WYX_DOMAIN_TIME, 1,
        WYX_UNIT_M, 5, 1, 0.1, WYX_UNIT_M}},
    {ZYRSDK_GetMeasurementDetails, {0, none, none, none, one, one, sdkText, sdkText, sdkText, sdkText,
        sdkText}},
    {ZYRSDK_SetSensingParameters, {2, 1, 1}},
    {ZYRSDK_SetSensingParametersAdvanced, {2, 12, 12, 1, 20, 5}},
    {ZYRSDK_GetDefaultTempStrainCoefficients, {polynomial, polynomial}},
    {ZYRSDK_SetDefaultTempStrainCoefficients, {polynomial, polynomial}},
    {ZYRSDK_GetTempStrainCoefficients, {0, polynomial, polynomial}},
    {ZYRSDK_SetTempStrainCoefficients, {0, polynomial, polynomial}},
    // instrument.h
    GetInstrumentDeciCfg, ConfigDecimation, DeciCfgRestartRequired, SetToStandardMode,
    IsExtendedSpotScanAvailable,
    {ZYR_GetLastErrorMessage, {room(2), size(2)}},
    // decimation.h
    ZyrDeci_GetEntry, ZyrDeci_FindByDecimation, ZyrDeci_GetResParameters_sgl,
    {ZyrDeci_FillEntry, {none, 400}},
    {ZyrDeci_GetLengthRanges_sgl, {room(WYX_MAX_DECI_ENTRIES)}},
    {ZyrDeci_GetLengthParameters_sgl, {0, room(WYX_MAX_DECI_RANGES)}},
    // calibration_range.h
    getCalRecord,
    {getCalParameters_sgl, {one, one, one, one, one, room(WYX_MAX_CAL_RANGES), one, one, one, one, none,
        WYX_CAL_RECORD, date}},
    {getCalParam, {WYX_CAL_SPAN, WYX_CAL_RECORD}},
    {calcCalLimits, {WYX_CAL_RECORD}},
    {getRangeSelectionIndex, {WYX_CAL_RECORD}},
    {coerceWL_ZYR_sgl, {startNm, 1, 1}},
    // calibration.h
    ZYR_Calibrate_sgl, ZYR_Calibrate_step1, ZYR_Calibrate_step2, ZYR_Calibrate_step3,
    {findZyrDut, {startNm, endNm}},
    {loadZYRcalDataToLV, {one, one, one, one, one, one, one, room(fileValues), room(fileValues),
        room(WYX_CAL_LIST_BYTES)}},
    {GetZyrCalFilename, {room(WYX_CAL_TEXT_BYTES)}},
    {GetZyrCalFilesPath, {room(WYX_CAL_TEXT_BYTES)}},
    {GetZyrCalFiles, {room(WYX_CAL_LIST_BYTES)}},
    {showMessageBox, {1, 1, "text", none, 0, "caption"}},
    // optics_alignment.h
    CheckAlignment,
    {ZYR_Align, {startNm}},
    // scan.h
    SetSensingFlag, GetSensingFlag,
    // spot_scan.h
    getSpDelay, setSpDelay, getSegDelay, setSegDelay, getPhaseFactor, setPhaseFactor,
    {setMagicNumbers, {1, 1, 1}},
    // long_range.h
    ZyrGetLongWLRange,
    {dataPhaseCorrect, {room(n, 1), room(n), room(n), size(n), room(n), 1000, 200, 80e6}},
    {calcAuxPhaseFFT, {room(n, 1), room(n), size(n), 4, 16}},
    {calcDutPhase, {room(n, 1), room(n), size(n), 1000, 400, 200, 80e6}},
    {linearizeData_SincInterp_SandP_zyr, {room(n, 1), room(n), room(n), size(n), room(2 * n), 1}},
    {linearizeData_SincInterp_SandP32_zyr, {room(n, 1), room(n), room(n), size(n), room(2 * n), 1}},
    {numericalPhaseDerivCalc64, {room(n, -1), room(n), 4, 1024, size(n)}},
    {numericalPhaseDerivCalc, {room(n, -1), room(n), 4, 1024, size(n)}},
    // slots.h
    getZyrMeasSweepRate, getMaxLength, getTimeMinMax,
    {setDefaultTempStrainCoefficients_sgl, {polynomial, polynomial, WYX_COEFFICIENT_COUNT}},
    {getDefaultTempStrainCoefficients_sgl, {polynomial, polynomial}},
    {setTempStrainCoefficients_sgl, {0, polynomial, polynomial, WYX_COEFFICIENT_COUNT}},
    {getTempStrainCoefficients_sgl, {0, polynomial, polynomial}},
    {getZyrMeasParams_sgl, {0, one, one, one, one, one, one, one, one, one, slotText, slotText, slotText,
        slotText, slotText}},
    {getZyrMeasSoftwareStrings, {0, room(2), room(2), size(2)}},
    {updateZyrMeasParams, {0, 1.47, "descriptor"}},
    {setZyrMeasGroupIndex, {1.47}},
    {GetReferenceStartIndex, {0, 4, 100}},
    {calcAlignmentFactor, {0, 1, WYX_UNIT_M, 2}},
    // settings.h
    getGroupIndex, getTimeFilterFlag, setTimeFilterFlag, getFreqFilterFlag, setFreqFilterFlag,
    getMaxExtendedLength, ZYR_GetBinFileType, ZYR_SetBinFileType,
    {setGroupIndex, {1.47}},
    // files.h
    {ZYR_SaveBinaryFile, {newFile}},
    {ZYR_SaveBinSegFile_sgl, {newFile, 0, 1, 2, WYX_UNIT_M}},
    {ZYR_LoadBinaryData, {measurementFile}},
    {loadZyrDataToLV, {measurementFile, 0, one, one, one, one, one, one, one, date, room(fileValues),
        room(fileValues)}},
    // curves.h
    getNumGraphs, getDecimationSize,
    {get_graph_selections, {1, WYX_DOMAIN_TIME, one, room(WYX_GRAPH_LIST_BYTES), room(11)}},
    {ZYR_GetGraphStrings, {0, 0, 0, room(2), room(2), room(2), size(2)}},
    {ZYR_GetGraphProperties, {0, 0, 0, graphText, one, graphText, graphText}},
    {setDecimationSize, {1000}},
    {CalcGraphDataSizes_sgl, {0, WYX_DOMAIN_TIME, WYX_GRAPH_AMPLITUDE, 1, 1, 2, WYX_UNIT_M}},
    {ZYR_CalcCurves_sgl, {0, WYX_GRAPH_AMPLITUDE, WYX_DOMAIN_TIME, room(1, n), 0, 0.05, room(n)}},
    {calcZyrXaxis_sgl, {0, WYX_GRAPH_AMPLITUDE, 0, WYX_DOMAIN_TIME, WYX_UNIT_M, room(1, n), room(n)}},
    {calcZyrXaxis_dbl, {0, WYX_GRAPH_AMPLITUDE, 0, WYX_DOMAIN_TIME, WYX_UNIT_M, room(1, n), room(n)}},
    {ZYR_GetSP_sgl, {0, room(1, n), room(n), room(n), room(n), room(n)}},
    {ZYR_PutSP, {0, 100, size(n), room(n), room(n), room(n), room(n)}},
    {trackPhaseNormalFast, {room(n, 1), room(n), room(n + 1), room(n), 0, room(n), room(n), 0, size(n), 0.5,
        size(0), size(0), size(1)}},
    // return_loss.h
    getDiffLoss,
    {calcIntegratedLoss_sgl, {1, 0, 2, WYX_UNIT_M, 0.1}},
    // events.h
    {setEventParams, {-80, -1, 0.1, 0.3}},
    {findEvents, {0, size(2), one, room(2), room(2), room(2), room(2)}},
    // sensing.h
    set_gagelength, get_gagelength, set_shift_resolution, get_shift_resolution, get_sensor_spacing,
    GetSensingParams,
    {SetSensingParamsSimple, {room(1, 2), room(1, 1), room(1, 1)}},
    {SetSensingParamsAdvanced, {2, 12, 12, 1, 20, 5}},
    {SetSensingParams, {room(1, 2), room(1, 1), room(1, 1), 2, one, 12, 12, 1, 20, 5}},
    {res_cm_to_step_and_width, {0, 2, 3}},
    // text_export.h
    {saveZyrTextFile_sgl, {0, newFile, room(2, WYX_GRAPH_LINEAR_AMPLITUDE), size(2), WYX_DOMAIN_TIME, 1,
        WYX_UNIT_M, 5, 1, 0.1, WYX_UNIT_M}},
    // light_path.h
    LPA_TracePassed, LPA_UsingReference, LPA_ApplyGeneralTolerances, LPA_AppyTolerances,
    LPA_RetrieveNumFeatures, LPA_StoreFeatureInfo, LPA_RetrieveFeatureInfo, LPA_StoreProcessingParams,
    LPA_RetrieveProcessingParams, LPA_StoreGeneralTolerances, LPA_RetrieveGeneralTolerances,
    LPA_StoreMaxLength, LPA_RetrieveMaxLength, LPA_StoreReturnLossType, LPA_RetrieveReturnLossType,
    LPA_ConfigValid, LPA_SaveBinarySegments,
    {LightPath_Analysis, {0, 0, 0.01, plot, plot, features, features}},
    {LightPath_FindFeatures, {0, 0, 0.01, one, features, features, features}},
    {LPA_GetPlotSegments, {0, 1, plot, plot, features, features}},
    {LPA_CompareToReference, {0, 1}},
    {LPA_AlignFeatures, {0, 1, room(WYX_LP_MAX_ALIGNED), room(WYX_LP_MAX_ALIGNED)}},
    {LPA_CopyLPTrace, {0, 1}},
    {LPA_StoreLPTraceInfo, {0, 0, 3, "name"}},
    {LPA_RetrieveLPTraceInfo, {0, one, one, linkText}},
    {LPA_LoadConfigFile, {lightPathFile}},
    {LPA_SetConfig, {"references", "parameters.txt", 1, 1, "output"}},
    {LPA_GetConfig, {linkText, linkText, one, one, linkText}},
    {LPA_LoadReferenceFile, {0, lightPathFile}},
    {LPA_WriteFeatureSummary, {0, newFile}},
    {LPA_SetOutputFilepath, {0, "output"}},
    {LPA_GetOutputPath, {0, linkText}},
    {LPA_GetFilePaths, {0, linkText, linkText, linkText, linkText}},
    // hardware.h
    getFGPAversion_numeric, CheckFPGAVersion, resetFPGA, resetZYR_HW, ZYR_HW_On, getZYR_HW_State, SetLED,
    WarmUpTimeRemaining, SystemWarmUp, WriteEEPROM_Deci, GetEepromCfgBankInfo, GetEepromDataSectionInfo,
    {getUSBversion, {room(WYX_VERSION_TEXT_BYTES)}},
    {getFGPAversion, {room(WYX_VERSION_TEXT_BYTES)}},
    {ReadEEPROM, {0x4000, size(n), room(n)}},
    // front_end.h
    setGainVectIndex, getGainVectIndex, SetDAC, ReadDAC, SetTriggerMode, Set_ADC_ACDC, Get_ADC_ACDC, SetMUX,
    GetMUX,
    {getGainString, {1, room(WYX_GAIN_TEXT_BYTES)}},
    {getGainStrings, {room(WYX_GAIN_TEXT_BYTES)}},
    // switches.h
    setIntCalSwitchPos, getIntCalSwitchPos, setSpinSwitchPos, getSpinSwitchPos, setMeasSwitchPos,
    getMeasSwitchPos,
    // laser.h
    getLaserType, IsLaserReady, getLaserState, pollLaser, cleanupLaserHW, getLaserIDN, InitZYR_HW, IsDebug,
    IsInternalSW, IsVirtualInstrument, openPort, powerUpOstrel, setOstrelLaserState, setOstrelLaserState2,
    {setLaserState, {1}},
    {setLaserPower, {8}},
    {setWavelength_sgl, {startNm, endNm}},
    {setWLwithoutDacExtend, {startNm, endNm}},
    {setSweepState, {1}},
    {Slv_setSweepRate, {20}},
    {sendNFMsg, {1, 1, room(WYX_LASER_REPLY_BYTES)}},
    {sendNFTextMsg, {"ID?", room(WYX_LASER_REPLY_BYTES)}},
    // acquisition.h
    {ReadChannelData, {0, size(n), size(0), room(6 * n)}},
    {ReadDDR2, {0, size(n), room(n)}},
    {Read_ZYR_DSP, {0, 1000, size(n), 0, 0, size(1), size(1), room(3 * n)}},
    {ReadDDR2_DSP, {size(n), room(n)}},
    {GenericAcqData, {size(n), room(6 * n)}},
    {calcWLRanges, {startNm, 1, room(WYX_MAX_WL_RANGES)}},
    {FindFirstPeak_Research, {room(n, 1000), size(n), one, one, one, 0.2, 90}},
    // storage.h
    ZYR_GetNumTraces, getMemInfo,
    {getMemMapEntry, {0, room(WYX_MEM_MAP_TEXT_BYTES), room(WYX_MEM_MAP_TEXT_BYTES)}},
    // motors.h
    {MoveMotor, {1, 0, 10, 3}},
    {getMotorPos, {1}},
    {moveMotorToPos, {1, 100, 3}},
    {alignToCenter, {0, 1}},
    {initAlignment, {WYX_PLACE_AT_CENTER, 1, 1}},
    // alignment.h
    Reflectometer_CleanupAlignment, ComputeSpinAlignmentScore,
    {Reflectometer_InitAlignment, {0, startNm, endNm, room(6)}},
    {acqAlignTerms, {startNm, endNm}},
    {acqAlignTermsSP, {startNm, endNm}},
    // diagnostics.h
    setupDeci_SysDiag,
    {acquireSysDiagData, {startNm, endNm, one, one, room(6)}},
    {acquireData_NoLaserCtrl, {room(1, n), one, room(6)}},
    {retrieveRawData, {0, room(n), room(1, n)}},
    {processTimeDomain, {1, 5, size(n), 1, 4, 8, room(n / 2)}},
    {WriteRegister, {0x4140, size(2), room(2)}},
    {ReadRegister, {0x4140, size(2), room(2)}},
    // configuration.h
    calcMaxScanSizes,
    {GetConfigurationString, {room(2), size(2)}},
    {WriteConfigurationToFile, {newFile}},
    // profile.h
    IsConfigurationLoaded, CfgGetDeviceID, CfgGetNumSrcPorts, CfgGetNumDetPorts, CfgGetFirstAvailPort,
    CfgGetActualTrigDelay, CfgGetTriggerDelay, CfgGetReflectionDelay, CfgSetReflectionDelay,
    CfgGetTransmissionDelay, CfgGetSpinnerDelay, CfgGetAuxDelay, CfgGetAux2Delay, CfgGetInternalCaldelay,
    getReferenceDelay, getAuxTimeSliceWidth, isICavailable, CfgGetStartWL, CfgGetEndWL, CfgGetWLRange,
    CfgGetStartWLFast, CfgGetMinScanRange, CfgGetHcnWindow, CfgGetDacExtend, CfgGetDacExtendNumPts,
    CfgGetScanMode, CfgSetScanMode, CfgGetZYRLongRangeOnly, CfgSetZYRLongRangeOnly, CfgGetDeciFactor,
    CfgGetResSelection, CfgGetMaxRawMeasCount, getDutLength, SetDutLength, CfgGetSegmentLength,
    CfgGetLaserType, CfgGetLaserPower, CfgGetLaserSlope, CfgSetLaserSlope, CfgGetLaserIntercept,
    CfgSetLaserIntercept, CfgGetSweepRate, CfgGetDefaultSweepRate, CfgGetMinSweepRate, CfgGetMaxSweepRate,
    CfgGetLaserAccel, CfgGetLaserAccelNormal, CfgGetLaserAccelFast, CfgGetSweepMode, CfgSetSweepMode,
    CfgGetLMChanGain, CfgGetSChanGain, CfgGetPChanGain, CfgGetSpinChanGain, CfgGetTrigChanGain, CfgGetHystLow,
    CfgSetHystLow, CfgGetHystHigh, CfgGetDacRate, CfgGetVoltOffset, CfgGetGainRatio, CfgGetMotorSteps,
    CfgGetMotorStartDirection, CfgGetMotorStartPos1, CfgGetMotorStartPos2, CfgGetStepDelay, CfgGetStepSize,
    CfgGetInternalDispersion, CfgSetInternalDispersion, CfgGetStdRolloffCoeff, CfgGetDeciRolloffCoeff,
    CfgGetLongRolloffCoeff, CfgGetsAmp0, CfgGetsAmp1, CfgGetsAmp2, CfgGetsAmp3, CfgGetsPhase0, CfgGetsPhase1,
    CfgGetsPhase2, CfgGetsPhase3, CfgGetpAmp0, CfgGetpAmp1, CfgGetpAmp2, CfgGetpAmp3, CfgGetpPhase0,
    CfgGetpPhase1, CfgGetpPhase2, CfgGetpPhase3,
    {CfgGetSystemType, {room(WYX_SYSTEM_TYPE_BYTES)}},
    {CfgGetSystemSerialNum, {room(2), size(2)}},
    {CfgGetHWVersion, {room(2), size(2)}},
    {CfgGetOBSerialNum, {room(2), size(2)}},
    {CfgGetLaserSerialNum, {room(2), size(2)}},
    {CfgGetWavelengthBand, {room(2), size(2)}},
    {CfgSetTriggerDelay, {200}},
    {CfgSetDeciFactor, {2}},
    {CfgSetLaserPower, {8}},
    {CfgSetSweepRate, {20}},
    {CfgGetDCoffsets, {room(4)}},
    {CfgGetAmpScaleFactorCoeffs, {room(3)}},
    {CfgGetPhaseScaleFactorCoeffs, {room(3)}},
    // wavelength_reference.h
    getWlRefType, retrieveWlRefLine, retrieveWlRefInfo, SetInterferometricDeciFactor,
    {IsScanWithinWlRef, {startNm, endNm}},
    // program_info.h
    getInstalledRAM_MB, timeDelayToLength, lengthToTimeDelay, getRefWavelength, setRefWavelength,
    {getProgramName, {room(WYX_PROGRAM_NAME_BYTES)}},
    {getProgramVISName, {room(WYX_PROGRAM_NAME_BYTES)}},
    {getProgramAbbreviation, {room(WYX_PROGRAM_NAME_BYTES)}},
    {getSystemType, {room(10)}},
    {getSwReleaseCandidateInfo, {room(80)}},
    {getSwReleaseInfo, {room(80)}},
    {getSwDateInfo, {room(80)}},
    // version.h
    getZYRVersion,
};

// Calls that initialise, or that replace what other entries build on, such as the configuration,
// the calibration, a slot or the EEPROM. After one of them, a test that goes on to other entries
// can't assume the state it started with. The line isn't drawn between reading and writing, as
// ordinaryCalls has setters too, ZYRSDK_SetGroupIndex for one. ZYRSDK_Init has size(0), so no
// variant gives its first number another value. FindZyrScaleFactors has both wavelengths in
// size(), because its room(fileValues) buffers have a fixed length that another range might not
// fit.
const std::vector<ExportCall> stateChangingCalls{
    ZYRSDK_SetInstrumentConfiguration, ZYRSDK_LoadCalibration, configureZYR, SetInstrumentDeciCfg,
    SetToLongRangeMode, ZyrDeci_Init, loadZYRcalData, emptyTrace, correctDispersionForYRK, initCypress,
    CreateRawDataStorageGeneric, CreateRawDataStorageOFDR, CreateRawDataStorage_SysDiag, configureSysDiag,
    LoadCfg_SysDiag, LoadConfiguration, LoadDefaultConfiguration, ParseConfiguration, LoadCfgDefaults,
    LoadZyrCfgDefaults, ClearConfiguration, setWlRefType,
    {ZYRSDK_Init, {size(0)}},
    {ZYRSDK_SetCalibrationRange, {startNm, endNm}},
    {ZYRSDK_SetCalibrationFilename, {"other"}},
    {ZYRSDK_Acquire, {0, startNm, endNm}},
    {ZYRSDK_SpotScan, {0, startNm, endNm, 2, WYX_UNIT_M}},
    {ZYRSDK_AcquireExtended, {0, startNm, 100}},
    {ZYRSDK_SpotScanExtended, {0, startNm, endNm, 100, WYX_UNIT_M, 100}},
    {ZYRSDK_CopyTrace, {0, 1}},
    {setCalParameters, {startNm, endNm}},
    {setCalParam, {WYX_CAL_POINT_COUNT, 4096, WYX_CAL_RECORD}},
    {SetZyrCalFilename, {"other"}},
    {acqZyrMeas_sgl, {0, startNm, endNm}},
    {FindZyrScaleFactors, {size(startNm), size(endNm), one, room(fileValues), room(fileValues)}},
    {ZYR_SpotScan, {0, 0, WYX_REFLECTION, startNm, endNm, 2, WYX_UNIT_M}},
    {ZYR_SpotScan_RealTime, {0, 1, startNm, endNm, 2, WYX_UNIT_M, WYX_GRAPH_AMPLITUDE, WYX_DOMAIN_TIME, 0,
        WYX_UNIT_M, 0, 1.9, 0.2, room(fileValues), room(fileValues)}},
    {copyTrace, {0, 1}},
    {WriteEEPROM, {0x4000, size(n), room(n)}},
    {setLaserType, {WYX_LASER_NEW_FOCUS_8700}},
    {CreateRawDataStorageZYR, {6, 1}},
    {LoadConfigurationFromFile, {configurationFile}},
    {LoadConfigurationFromString, {"Trigger Delay (ns)=200"}},
    {testWLRange, {200, 1530, 1566}},
    {UpdateConfigurationString, {"Trigger Delay (ns)", "200", 1}},
    {WriteConfigurationFromFile, {configurationFile}},
};

// Bare names, so the numbers are 0 and each plain buffer has one element; the template reads the
// parameters off the function's type, and complete() supplies the arguments. A variant differs
// from that call in one number, and 0 is skipped as the value that is already there.
const std::vector<ExportCall> alignmentSearchCalls{
    QuickAlign, QuickAlignSpin, QuickAlignSP, CoarseAlign, Align_Spin, Align_SP,
};
// clang-format on

} // namespace test
