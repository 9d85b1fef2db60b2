/* Light-path analysis: pass or fail for the fibre link in measurement slot 0.
 *
 * The link becomes a list of features: a fibre stretch, an event, a fibre stretch, and so on to a last fibre
 * stretch. Each is held against a window for its return loss, its insertion loss and its location. The
 * windows come from the general tolerances, or from the matching feature of a reference.
 *
 * Insertion losses are steps in the fibre's own scatter. The side lobes of a strong reflection bury that, so
 * scan such a link with the frequency filter on.
 *
 * Lengths are in m and levels in dB. A return loss is negative; an insertion loss counts one way. A NaN, as a
 * value or as a limit, fails its check. Every text that comes back needs WYX_LP_TEXT_BYTES. "slot" is one of
 * the four light-path records, and any other gives -3. */
#ifndef WYX_LIGHT_PATH_H
#define WYX_LIGHT_PATH_H

#include <kv_api.h>

KV_BEGIN_C

/* Slots 2 and 3 are the host's own. */
enum { WYX_LP_REFERENCE = 0, WYX_LP_UNDER_TEST = 1, WYX_LP_SLOT_COUNT = 4 };

/* An event that reflects, an event that only loses light, and the fibre between events. */
enum { WYX_LP_PEAK = 0, WYX_LP_DROP = 1, WYX_LP_FIBER = 2 };

/* A corrected return loss has twice the insertion loss of everything before it added back. */
enum { WYX_LP_RETURN_LOSS_AS_MEASURED = 0, WYX_LP_RETURN_LOSS_CORRECTED = 1 };

enum {
    WYX_LP_TEXT_BYTES = 500,
    WYX_LP_MAX_FEATURES = 99,
    WYX_LP_POINTS_PER_SEGMENT = 6,
    WYX_LP_MAX_PLOT_POINTS = WYX_LP_MAX_FEATURES * WYX_LP_POINTS_PER_SEGMENT,
    WYX_LP_MAX_ALIGNED = 2 * WYX_LP_MAX_FEATURES
};
#define WYX_LP_NO_COUNTERPART UINT32_MAX

/* ---- Analysis ---- */

/* Analyses the stretch from start over width (both 0: the default view) into WYX_LP_UNDER_TEST, with the
 * parameters of WYX_LP_REFERENCE, and judges it as LPA_CompareToReference does. The stretch ends where the
 * measurement does, and events within two feature extract lengths of either end are not seen. If there are
 * more events to judge than the list holds, the link fails. Against a reference that uses its maximum length,
 * the fibre stretch that reaches beyond it is measured, and ends, at it. The plot outputs and their sizes are
 * those of LPA_GetPlotSegments, with the limit.
 *
 * An analysis that can't run gives *passed 0, no features, no segments and an error text: without a
 * measurement, for a curve that isn't finite, for parameters that aren't positive or are too fine for the
 * measurement, for a stretch too short for them, for one that begins beyond the maximum length, or for a link
 * none of whose fibre stretches returns more than -115 dB/mm: fibre scatters about -100, so there is none. */
KV_API void LightPath_Analysis(double start, double width, double filterWidthNs, double* plotX, double* plotY,
                               uint32_t* colours, uint8_t* kinds, uint32_t* segmentCount,
                               uint8_t* pointsPerSegment, uint8_t* passed);

/* Lists the features into WYX_LP_UNDER_TEST with fixed parameters and without judging them. Here a fibre
 * stretch runs between the highest points within 0.2 m of its ends, and one between two events has as its
 * insertion loss the difference of the powers that they return. Each array needs WYX_LP_MAX_FEATURES values.
 * A failure gives *featureCount 0 and an error text. */
KV_API void LightPath_FindFeatures(double start, double width, double filterWidthNs, uint32_t* featureCount,
                                   float* locations, float* widths, uint32_t* types);

/* The verdict on WYX_LP_UNDER_TEST. It is 0 for a trace that has no features or hasn't been judged. */
KV_API uint8_t LPA_TracePassed(void);

/* Whether WYX_LP_REFERENCE was loaded. */
KV_API uint8_t LPA_UsingReference(void);

/* A line for each feature, of *pointsPerSegment points: plotX and plotY need WYX_LP_MAX_PLOT_POINTS values,
 * colours (0xRRGGBB, by type and verdict) and kinds (always 2) WYX_LP_MAX_FEATURES. Return losses are drawn
 * as measured. With `limit` the lines end at the record's maximum length, if it uses one. */
KV_API int LPA_GetPlotSegments(uint8_t slot, uint8_t limit, double* plotX, double* plotY, uint32_t* colours,
                               uint8_t* kinds, uint32_t* segmentCount, uint8_t* pointsPerSegment);

/* ---- Judging ---- */

/* Gives every feature the windows of the record's general tolerances, and judges the record. These ask for no
 * event and no level: only a reference shows what is missing, and only LightPath_Analysis refuses a link
 * that returns no light. */
KV_API int LPA_ApplyGeneralTolerances(uint8_t slot);

/* Judges the record by the windows that its features hold. */
KV_API int LPA_AppyTolerances(uint8_t slot);

/* The trace takes the reference's type of return loss. If it is marked "general tolerances only", it is then
 * judged by those. Otherwise its features take the windows of their counterparts, and a feature of either
 * side without a counterpart fails the trace. Only the windows count: counterparts may differ in type.
 *
 * A reference that uses its maximum length ends the comparison once neither side has a feature left that
 * begins within it, and no fibre stretch that begins beyond it is judged. Features that aren't judged have
 * their pass value 0. */
KV_API int LPA_CompareToReference(uint8_t referenceSlot, uint8_t traceSlot);

/* The counterparts as that comparison finds them, A being the reference: *count pairs of feature indices or
 * WYX_LP_NO_COUNTERPART. Each list needs WYX_LP_MAX_ALIGNED values. */
KV_API int LPA_AlignFeatures(uint8_t slotA, uint8_t slotB, uint32_t* indicesA, uint32_t* indicesB,
                             uint32_t* count);

/* ---- The records ---- */

KV_API int LPA_CopyLPTrace(uint8_t fromSlot, uint8_t toSlot);
KV_API int LPA_RetrieveNumFeatures(uint8_t slot, uint32_t* featureCount);

/* The flag is set by 1 only. A new count withdraws the verdict; one above WYX_LP_MAX_FEATURES is -3. */
KV_API int LPA_StoreLPTraceInfo(uint8_t slot, uint8_t generalTolerancesOnly, uint32_t featureCount,
                                const char* name);
KV_API int LPA_RetrieveLPTraceInfo(uint8_t slot, uint8_t* generalTolerancesOnly, uint32_t* featureCount,
                                   char* name);

/* The location is where the feature begins, and pass is set by 1 only. Storing a feature that doesn't pass
 * withdraws the record's verdict. -3 for an index that is not below the count, or an unknown type. */
KV_API int LPA_StoreFeatureInfo(uint8_t slot, uint32_t index, uint32_t type, double returnLoss,
                                double insertionLoss, double location, double width, double minReturnLoss,
                                double maxReturnLoss, double minInsertionLoss, double maxInsertionLoss,
                                double minLocation, double maxLocation, int32_t pass);
KV_API int LPA_RetrieveFeatureInfo(uint8_t slot, uint32_t index, uint32_t* type, double* returnLoss,
                                   double* insertionLoss, double* location, double* width,
                                   double* minReturnLoss, double* maxReturnLoss, double* minInsertionLoss,
                                   double* maxInsertionLoss, double* minLocation, double* maxLocation,
                                   uint32_t* pass);

/* The background is the median over the characteristic length. A peak is a point more than peakDetectRatio
 * times above it; a drop is where the median over the drop length lies more than dropDetectRatio times below
 * it. An event reaches one feature extract length to each side. A stretch's loss is that of its largest step,
 * seen through two windows of the integration length, with the peak dead zone left out at both ends. */
KV_API int LPA_StoreProcessingParams(uint8_t slot, double characteristicLength, double dropLength,
                                     double featureExtractLength, double peakDetectRatio, double peakDeadZone,
                                     double dropDetectRatio, double integrationLength);
KV_API int LPA_RetrieveProcessingParams(uint8_t slot, double* characteristicLength, double* dropLength,
                                        double* featureExtractLength, double* peakDetectRatio,
                                        double* peakDeadZone, double* dropDetectRatio,
                                        double* integrationLength);

/* The highest return loss of a peak and of a drop; the insertion loss of an event and of a fibre stretch,
 * either way from 0; and how far an event may lie from its place, either way. */
KV_API int LPA_StoreGeneralTolerances(uint8_t slot, double peak, double drop, double loss, double spliceLoss,
                                      double location);
KV_API int LPA_RetrieveGeneralTolerances(uint8_t slot, double* peak, double* drop, double* loss,
                                         double* spliceLoss, double* location);

KV_API int LPA_StoreMaxLength(uint8_t slot, double maxLength, uint8_t use);
KV_API int LPA_RetrieveMaxLength(uint8_t slot, double* maxLength, uint8_t* use);

/* Converts the return losses that the record holds, but not their windows. -3 for an unknown type. */
KV_API int LPA_StoreReturnLossType(uint8_t slot, uint8_t type);
KV_API int LPA_RetrieveReturnLossType(uint8_t slot, uint8_t* type);

/* ---- Files ----
 * Statuses: 0; -1 for a value that doesn't read as its key's type; -2 for any other trouble with a file. A
 * file that can't be written completely leaves an earlier one of that name as it was. */

/* Reads the configuration, and into WYX_LP_REFERENCE the reference or parameter file that it names. */
KV_API int LPA_LoadConfigFile(const char* path);

/* Changes these settings in the file that was last given to LPA_LoadConfigFile, keeps its other lines, and
 * loads it again. -3 for a text with a line break. */
KV_API int LPA_SetConfig(const char* referenceFolder, const char* defaultParamFile,
                         uint8_t compareToReference, uint8_t useGeneralTolerances, const char* outputFolder);
KV_API int LPA_GetConfig(char* referenceFolder, char* defaultParamFile, uint8_t* compareToReference,
                         uint8_t* useGeneralTolerances, char* outputFolder);

/* Whether the latest LPA_LoadConfigFile succeeded. */
KV_API uint8_t LPA_ConfigValid(void);

/* Reads a parameter file or a summary, clears "general tolerances only" and judges the features by their own
 * windows. A failure leaves the record as it was. */
KV_API int LPA_LoadReferenceFile(uint8_t slot, const char* path);

/* With a null path: "feature_summary.txt" in the record's output folder. A record that holds a NaN or an
 * infinity is refused with -2, since its file couldn't be read back. */
KV_API int LPA_WriteFeatureSummary(uint8_t slot, const char* path);

/* Saves the stretch of measurement slot 0 at each event of WYX_LP_UNDER_TEST as a measurement file, and then
 * the summary, into that record's output folder or the temporary folder. A summary that can't be written is
 * refused before any segment. */
KV_API int LPA_SaveBinarySegments(int8_t useTempFolder);

/* Setting creates the folder. An analysis hands the reference's folder on to the trace under test. */
KV_API int LPA_SetOutputFilepath(uint8_t slot, const char* path);
KV_API int LPA_GetOutputPath(uint8_t slot, char* path);

/* The temporary folder is given for an unknown slot too. */
KV_API int LPA_GetFilePaths(uint8_t slot, char* outputPath, char* folderOfName, char* name, char* tempFolder);

KV_END_C

#endif
