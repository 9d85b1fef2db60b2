/* The simplified interface: all that most programs need to measure with the instrument. Link with -lwyx32;
 * examples/demo.c is a whole program.
 *
 * The order of calls:
 *   ZYRSDK_Init                                        once, before anything else
 *   ZYRSDK_SetCalibrationRange, ZYRSDK_Calibrate       when Init loaded no calibration
 *   ZYRSDK_CoerceWavelength, ZYRSDK_Acquire            a scan into a slot (or ZYRSDK_LoadBinaryFile)
 *   ZYRSDK_CalcGraphData, ZYRSDK_CalcReturnLoss, ...   results from the slot, as often as wanted
 *   ZYRSDK_Shutdown                                    at the end
 *
 * Every function returns a status. After a failure, ZYRSDK_GetLastErrorMessage says why.
 *    0  success
 *   -1  internal error: the instrument isn't there or doesn't answer, or memory is short
 *   -2  the operation failed: the laser, a file, a slot without a measurement, no calibration, cancelled
 *   -3  an argument is out of range
 *
 * A slot holds one measurement; they count from 0, and Init says how many there are. Wavelengths are in nm. A
 * stretch of fibre is a start and a width in a unit (WYX_UNIT_M, ...), counted from the front panel; start
 * and width both 0 mean all of it. Levels are in dB and negative: a fair connector reads -45.
 *
 * The caller owns every buffer, and no pointer may be null, unless a comment says otherwise. Every text that
 * the library writes needs room for ZYRSDK_TEXT_BYTES. Call from one thread at a time. */
#ifndef WYX_SDK_H
#define WYX_SDK_H

#include <kv_api.h>
#include <wyx/calibration_range.h>
#include <wyx/curves.h>
#include <wyx/decimation.h>
#include <wyx/slots.h>

KV_BEGIN_C

enum { ZYRSDK_TEXT_BYTES = 512 };

/* ---- The instrument ---- */

/* Connects, switches the laser on, which can take two minutes, and loads the calibration. All slots are empty
 * afterwards.
 *
 * With `simulate`, or when no instrument is found, the library becomes a virtual instrument, which works on
 * files but can't scan: the status is 0 and *hardwareConfigured is 0. An instrument that was never calibrated
 * gives -2 with *hardwareConfigured 1 and *calibrationLoaded 0, and is ready to be calibrated. */
KV_API int ZYRSDK_Init(uint8_t simulate, uint8_t* hardwareConfigured, uint8_t* calibrationLoaded,
                       uint8_t* slotCount);

/* Lets the laser's driver release what it holds. The slots keep their measurements. */
KV_API int ZYRSDK_Shutdown(void);

/* The text of the calling thread's last failure. */
KV_API int ZYRSDK_GetLastErrorMessage(char* text);

/* 1 is on. */
KV_API int ZYRSDK_SetLaserState(uint8_t on);
KV_API int ZYRSDK_GetLaserState(uint8_t* on);

/* 0 when the laser answers, even if it can't sweep yet; -2 when it doesn't. */
KV_API int ZYRSDK_IsLaserReady(void);

/* The centre of the instrument's band: 1550 or 1310. */
KV_API int ZYRSDK_GetReferenceWavelength(float* wavelengthNm);

/* A rate is held between 10 and 200 nm/s (100 in the 1310 nm band). */
KV_API int ZYRSDK_GetSweepRate(float* nmPerS);
KV_API int ZYRSDK_SetSweepRate(float nmPerS);

/* The detectors' gain has steps 0 to 4, about 6 dB apart; a larger index is taken as 4. Levels read the same
 * at every step: a higher one lowers the noise, until a strong reflection overflows. */
KV_API int ZYRSDK_GetGainIndex(uint8_t* index);
KV_API int ZYRSDK_SetGainIndex(uint8_t index);

/* The labels of all steps, each followed by "#", and the gain of one step, as in "12 dB". */
KV_API int ZYRSDK_GetGainStrings(char* labels, uint32_t* count);
KV_API int ZYRSDK_GetGainString(uint8_t index, uint8_t* valid, char* text);

/* ---- Length and resolution ----
 *
 * The instrument has one or two length ranges, and several resolutions for each. */

/* The fibre length of each range, into room for WYX_MAX_DECI_ENTRIES values. */
KV_API int ZYRSDK_GetLengthRanges(float* lengthsM, uint8_t* count);

/* The finest resolutions that can be chosen with it, into room for WYX_MAX_DECI_RANGES values. */
KV_API int ZYRSDK_GetLengthParameters(uint8_t lengthIndex, float* resolutionsUm, uint8_t* count);

/* The slots that a choice leaves room for, its widest scan, and a factor that is 1 for records of more than
 * 4194304 points and 2 otherwise. */
KV_API int ZYRSDK_GetResolutionParameters(uint8_t lengthIndex, uint8_t resolutionIndex, uint8_t* slotCount,
                                          float* spanNm, float* rangeFactor);

/* A choice is stored in the instrument. The slots follow it at the next ZYRSDK_Init, which is needed when
 * *slotCountChanged is set or scans are to be wider than before. -2 for a choice that doesn't exist. */
KV_API int ZYRSDK_GetInstrumentConfiguration(uint8_t* lengthIndex, uint8_t* resolutionIndex);
KV_API int ZYRSDK_SetInstrumentConfiguration(uint8_t lengthIndex, uint8_t resolutionIndex,
                                             uint8_t* slotCountChanged);

/* ---- Calibration ----
 *
 * A new calibration takes effect, and replaces the file, only in its last step. Until then, and after a
 * failure, scans use the earlier one. But one that merely can't be saved holds until the next ZYRSDK_Init. */

/* Balances the two polarisation channels with the instrument's motors; calibrate afterwards. It is the remedy
 * when a calibration ends with *alignmentOk 0. The status is 0 also when no balance was found, or when the
 * user cancelled the progress display: *aligned says whether it worked. */
KV_API int ZYRSDK_Align(uint8_t showProgress, uint8_t* aligned, uint8_t* cancelled);

/* The wavelengths that the next calibration covers. Scans are only right within the calibrated range. */
KV_API int ZYRSDK_SetCalibrationRange(float startNm, float endNm);

/* The whole procedure. It asks for the reference reflector to be connected and disconnected: at the terminal,
 * or in the program's own window (wyxgui.h). With neither, or after Cancel, it gives -2. *alignmentOk is 0
 * when the two polarisation channels are 3.5 dB or more apart. */
KV_API int ZYRSDK_Calibrate(uint8_t* alignmentOk);

/* The same in three steps, for a program that does the asking itself: restart the laser; measure with the
 * reference reflector connected; measure with nothing connected, and save. */
KV_API int ZYRSDK_CalibrateInit(void);
KV_API int ZYRSDK_CalibrateReflector(void);
KV_API int ZYRSDK_CalibrateInternal(uint8_t* alignmentOk);

/* The name of the calibration file, without folder and ".dat"; with `reset`, "zyrCal_refl" again. The folder
 * is ZYR/ under $XDG_DATA_HOME, or else under ~/.local/share. -3 for a name with a slash or a backslash. */
KV_API int ZYRSDK_SetCalibrationFilename(const char* name, uint8_t reset);

/* Loads that file. A failure leaves the active calibration as it is. */
KV_API int ZYRSDK_LoadCalibration(uint8_t* loaded);

/* The file's name, the calibration range with its span rounded to one that a scan can have, and the date.
 * spansNm takes all those spans, WYX_MAX_CAL_RANGES at most. */
KV_API int ZYRSDK_GetCalilbrationDetails(char* fileName, float* spanNm, float* startNm, float* endNm,
                                         float* spansNm, uint32_t* spanCount, char* date);

/* ---- Scans ---- */

/* Fits a scan of about spanNm, which starts at the wavelength (isStart 1) or is centred on it (0), into the
 * calibration range. A scan has a power of two of points, so its span is rounded. *coercedNm is the
 * wavelength, or the new centre when the scan had to be moved. */
KV_API int ZYRSDK_CoerceWavelength(float wavelengthNm, uint8_t isStart, float spanNm, float* coercedNm,
                                   float* startNm, float* endNm);

/* Sweeps the laser and leaves the measurement in the slot, which is empty after a failure. A wider scan
 * resolves finer: 10 nm give about 0.08 mm. -2 also without a calibration.
 *
 * Look at both flags. With *overflow the detectors clipped and the levels are wrong: lower the gain. With
 * *wavelengthCalFailed the wavelengths are only as good as the laser's own. */
KV_API int ZYRSDK_Acquire(uint8_t slot, float startNm, float endNm, uint8_t* wavelengthCalFailed,
                          uint8_t* overflow);

/* The same for the window around one position, in a fraction of the time: 0.59 m of fibre at a trigger delay
 * of 400 ns. -3 for a window that leaves the trace. */
KV_API int ZYRSDK_SpotScan(uint8_t slot, float startNm, float endNm, float position, uint8_t unit,
                           uint8_t* wavelengthCalFailed, uint8_t* overflow);

/* The span of an extended scan, and the three spans that suit an extended spot scan: that one, twice and four
 * times as much. spansNm needs room for them. */
enum { ZYRSDK_EXTENDED_SPOT_SPANS = 3 };
KV_API int ZYRSDK_GetWLRangeExtended(float* spanNm);
KV_API int ZYRSDK_GetExtendedSpotScanRanges(float* spansNm, uint32_t* spanCount);

/* An extended scan trades resolution for reach: at 10 nm/s, about 2 mm over 2 km. It is sharpest at the
 * distance dutLengthM, and its wavelengths are the laser's own. -2 when the slots are too short for it.
 *
 * Both calls switch the instrument to long-range mode and back. When only the way back fails, the slot keeps
 * the measurement, and standard scans are refused until an extended call or ZYRSDK_Init succeeds. */
KV_API int ZYRSDK_AcquireExtended(uint8_t slot, float centreNm, float dutLengthM,
                                  uint8_t* wavelengthCalFailed, uint8_t* overflow);

/* The 87 m around one position of an extended scan, whose span may be wider. -2 before FPGA version 3.1.4; -3
 * for a window that leaves the trace, or a trigger delay of 800 ns or less. */
KV_API int ZYRSDK_SpotScanExtended(uint8_t slot, float startNm, float endNm, float position, uint8_t unit,
                                   float dutLengthM, uint8_t* wavelengthCalFailed, uint8_t* overflow);

/* The group index that new scans turn delays into lengths with, 1.5 at first. */
KV_API int ZYRSDK_GetGroupIndex(float* groupIndex);
KV_API int ZYRSDK_SetGroupIndex(float groupIndex);

/* Set: new scans apply a window that lowers the side lobes of a reflection. 0 at first. */
KV_API int ZYRSDK_GetFreqFilterFlag(uint8_t* flag);
KV_API int ZYRSDK_SetFreqFilterFlag(uint8_t flag);

/* ---- Results ----
 *
 * A graph is a WYX_GRAPH of WYX_DOMAIN_TIME, along the fibre, or a WYX_SPECTRUM of WYX_DOMAIN_FREQUENCY, the
 * spectrum of the stretch (curves.h). xUnit is a unit of that domain. With `decimate`, a longer graph is
 * averaged down to the decimation size. filterMm smooths the time domain over that length; 0 doesn't. A graph
 * has one or three sub-curves, which lie one after another in y. */

/* The summed power of the stretch of this width around the position. Minus infinity outside the trace. */
KV_API int ZYRSDK_CalcReturnLoss(uint8_t slot, float position, float width, uint8_t unit, float* lossDb);

/* Calculates a graph into arrays that the library owns. They last until the next call of this function, even
 * a failing one, after which all four outputs are 0. A stretch outside the trace has no points. */
KV_API int ZYRSDK_CalcGraphData(uint8_t slot, uint8_t domain, uint16_t graph, float start, float width,
                                uint8_t unit, uint8_t decimate, float filterMm, uint8_t xUnit, float** x,
                                float** y, uint32_t* pointCount, uint32_t* subCurveCount);

/* Copies those arrays: pointCount values of x, subCurveCount x pointCount of y. Either may be null. */
KV_API int ZYRSDK_GetGraphData(float* x, float* y);

/* The same into the caller's arrays. The first call gives the sizes, and the stretch as the points `first`
 * and `count` that the other two take. */
KV_API int ZYRSDK_CalcDataSizes(uint8_t slot, uint8_t domain, uint16_t graph, float start, float width,
                                uint8_t unit, uint8_t decimate, uint32_t* subCurveCount, uint32_t* pointCount,
                                uint32_t* first, uint32_t* count);
KV_API int ZYRSDK_CalcXAxis(uint8_t slot, uint8_t domain, uint16_t graph, uint32_t first, uint32_t count,
                            uint8_t decimate, uint8_t xUnit, float* x, uint32_t* pointCount);
KV_API int ZYRSDK_CalcMeasurement(uint8_t slot, uint8_t domain, uint16_t graph, uint32_t first,
                                  uint32_t count, uint8_t decimate, float filterMm, float* y,
                                  uint32_t* subCurveCount, uint32_t* pointCount);

/* The texts of a graph's legend. The titles of its sub-curves, such as "Trace A", are joined by "#". */
KV_API int ZYRSDK_GetGraphLabels(uint8_t slot, uint8_t domain, uint16_t graph, char* titles,
                                 uint32_t* subCurveCount, char* nameWithUnits, char* units);

/* 4096 at first. Setting takes the nearest power of two. */
KV_API int ZYRSDK_GetDecimationSize(uint32_t* points);
KV_API int ZYRSDK_SetDecimationSize(uint32_t points);

/* Cleared: filterMm is ignored. 1 at first. */
KV_API int ZYRSDK_GetTimeFilterFlag(uint8_t* flag);
KV_API int ZYRSDK_SetTimeFilterFlag(uint8_t flag);

/* The complex points of a stretch in both polarisations, in arrays that the library owns. They last until the
 * next call of this function, even a failing one, after which all five outputs are 0. */
KV_API int ZYRSDK_CalcSP(uint8_t slot, float start, float width, uint8_t unit, float** sReal, float** sImag,
                         float** pReal, float** pImag, uint32_t* pointCount);

/* Copies those arrays, pointCount values each; nothing if any destination is null. */
KV_API int ZYRSDK_GetSPData(float* sReal, float* sImag, float* pReal, float* pImag);

/* Transforms `count` complex values in place: X[k] is the sum of x[j] exp(+2 pi i jk/count). The inverse
 * undoes it, with the factor 1/count. */
KV_API int ZYRSDK_DoFFT(float* real, float* imag, uint32_t count, uint8_t inverse);

/* ---- Slots and files ----
 *
 * Saving creates a missing folder, and a failure leaves an earlier file as it was. docs/file-formats.md
 * describes the formats. */

/* A corrupt file leaves the slot empty. */
KV_API int ZYRSDK_LoadBinaryFile(uint8_t slot, const char* path);
KV_API int ZYRSDK_SaveBinaryFile(uint8_t slot, const char* path);
KV_API int ZYRSDK_SaveBinarySegmentFile(uint8_t slot, const char* path, float start, float width,
                                        uint8_t unit);

/* Writes graphs of a stretch as tab-separated text, one row to a point. */
KV_API int ZYRSDK_SaveTextFile(uint8_t slot, const char* path, const uint16_t* graphs, uint16_t graphCount,
                               uint8_t domain, uint8_t decimate, uint8_t xUnit, float filterMm, float start,
                               float width, uint8_t unit);

KV_API int ZYRSDK_CopyTrace(uint8_t fromSlot, uint8_t toSlot);

/* What a measurement was taken with. The three unused arguments may be null. -1 for a slot above 4. */
KV_API int ZYRSDK_GetMeasurementDetails(uint8_t slot, const void* unused1, const void* unused2,
                                        const void* unused3, float* groupIndex, uint8_t* freqFilterApplied,
                                        char* gain, char* acquisitionDate, char* calibrationDate,
                                        char* fileName, char* descriptor);

/* ---- Sensing ----
 *
 * Scan the fibre at rest into the last slot, which is the reference, and then over the same wavelengths into
 * another. That slot's graphs from WYX_GRAPH_SPECTRAL_SHIFT on show what has changed, with a point for each
 * sensor. Begin their stretch before the first change, so that the delay which it causes is followed. They
 * have fewer points than ZYRSDK_CalcDataSizes makes room for, and the count of ZYRSDK_CalcMeasurement holds
 * for the axis too. */

/* Each sensor averages over the gage length, 2 cm at first. Setting keeps the gage between 0.03 and 10 cm and
 * the spacing within half the sensing length, and rounds both to whole points of the reference if that is
 * loaded: read them back. Until then the sensors lie a third of the gage apart. */
KV_API int ZYRSDK_GetSensingParameters(float* gageLengthCm, float* sensorSpacingCm, float* sensingLengthM);
KV_API int ZYRSDK_SetSensingParameters(float gageLengthCm, float sensorSpacingCm, float sensingLengthM);

/* How a sensor is matched with the reference; see SetSensingParamsAdvanced in sensing.h. */
KV_API int ZYRSDK_GetSensingParametersAdvanced(float* minimumQuality, uint32_t* spareOrder, uint32_t* order,
                                               float* offsetFactor, uint32_t* chirpSpan,
                                               uint32_t* trialCount);
KV_API int ZYRSDK_SetSensingParametersAdvanced(float minimumQuality, uint32_t spareOrder, uint32_t order,
                                               float offsetFactor, uint32_t chirpSpan, uint32_t trialCount);

/* Set: new scans leave out the corrections along the fibre, as measurements of strain and temperature need. 0
 * at first. */
KV_API int ZYRSDK_GetSensingFlag(uint8_t* flag);
KV_API int ZYRSDK_SetSensingFlag(uint8_t flag);

/* The polynomials that turn a spectral shift in GHz into degrees Celsius and into microstrain: those that new
 * measurements start with, and those of a slot. Each has WYX_COEFFICIENT_COUNT values, the constant first. */
KV_API int ZYRSDK_GetDefaultTempStrainCoefficients(float* temperature, float* strain);
KV_API int ZYRSDK_SetDefaultTempStrainCoefficients(const float* temperature, const float* strain);
KV_API int ZYRSDK_GetTempStrainCoefficients(uint8_t slot, float* temperature, float* strain);
KV_API int ZYRSDK_SetTempStrainCoefficients(uint8_t slot, const float* temperature, const float* strain);

KV_END_C

#endif
