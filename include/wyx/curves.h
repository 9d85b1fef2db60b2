/* The graphs of a measurement: their catalogue, their curves and their x axes.
 *
 * Ask CalcGraphDataSizes_sgl for the range and the sizes, then pass that range for the curves and the axis.
 * Neither ever writes more than was reported, as long as the decimation size stays the same. A slot without
 * storage gives -2, and so does one without a measurement wherever there are points to calculate. */
#ifndef WYX_CURVES_H
#define WYX_CURVES_H

#include <kv_api.h>
#include <wyx/slots.h>

KV_BEGIN_C

/* The time domain runs along the fibre. The frequency domain is the spectrum of a stretch of it. */
enum { WYX_DOMAIN_TIME = 0, WYX_DOMAIN_FREQUENCY = 1 };

/* The graphs of the time domain. From WYX_GRAPH_MAGNITUDE_DIFFERENCE on they compare the measurement with the
 * sensing reference, the last slot; those after it are the sensing graphs of <wyx/sensing.h>. */
enum {
    WYX_GRAPH_AMPLITUDE = 0,    /* dB/mm */
    WYX_GRAPH_AMPLITUDE_DB = 1, /* dB in each point */
    WYX_GRAPH_LINEAR_AMPLITUDE = 2,
    WYX_GRAPH_PHASE_DERIVATIVE = 3,     /* nm */
    WYX_GRAPH_POLARIZATION_STATES = 4,  /* three sub-curves in dB/mm: the total, S and P */
    WYX_GRAPH_MAGNITUDE_DIFFERENCE = 5, /* dB */
    WYX_GRAPH_SPECTRAL_SHIFT = 6,       /* GHz */
    WYX_GRAPH_SHIFT_QUALITY = 7,        /* 1 for a perfect match */
    WYX_GRAPH_TEMPERATURE_CHANGE = 8,   /* degrees Celsius */
    WYX_GRAPH_STRAIN = 9,               /* microstrain */
    WYX_GRAPH_TEMPORAL_SHIFT = 10       /* ps */
};

/* The graphs of the frequency domain. */
enum {
    WYX_SPECTRUM_RETURN_LOSS = 0, /* dB */
    WYX_SPECTRUM_LINEAR_AMPLITUDE = 1,
    WYX_SPECTRUM_POLARIZATION_STATES = 2, /* three sub-curves in dB: the total, S and P */
    WYX_SPECTRUM_GROUP_DELAY = 3          /* ns */
};

/* A stretch of a trace, in complex points. */
typedef struct WyxSampleRange {
    uint32_t first;
    uint32_t count;
} WyxSampleRange;

/* 11 for the time domain, 4 for any other. */
KV_API int getNumGraphs(uint8_t domain);

/* The names of a domain's graphs, each followed by "#". Selector 1 lists all; any other leaves out the
 * sensing graphs and the frequency domain. Whatever the selector, *graphCount is the domain's number of
 * graphs and indexMap takes as many graph indices, in the order of display. *reservedCount becomes 0. */
enum { WYX_GRAPH_LIST_BYTES = 500 };
KV_API void get_graph_selections(uint16_t selector, uint16_t domain, int16_t* graphCount, char* list,
                                 uint16_t* indexMap, uint16_t* reservedList, uint16_t* reservedCount);

/* Each text is cut to `size` bytes. Statuses: 0; -3 for an unknown domain, graph or unit. */
KV_API int ZYR_GetGraphStrings(uint16_t domain, uint16_t graph, uint16_t xUnit, char* name,
                               char* nameWithUnits, char* xLabel, uint32_t size);

/* The titles of the sub-curves, such as "Trace A", are joined by "#". Each text needs WYX_GRAPH_TEXT_BYTES.
 * Statuses: 0; -3 for an unknown graph or a trace above 5. */
enum { WYX_GRAPH_TEXT_BYTES = 512 };
KV_API int ZYR_GetGraphProperties(uint8_t trace, uint8_t domain, uint16_t graph, char* titles,
                                  uint32_t* subCurveCount, char* nameWithUnits, char* units);

/* The number of points to which longer curves and axes are averaged down on request, 4096 at first. Setting
 * takes the nearest power of two and returns 0. A size below 2 decimates nothing. */
KV_API int setDecimationSize(uint32_t size);
KV_API uint32_t getDecimationSize(void);

/* The range of the stretch from start over width, in a WYX_UNIT of the time domain (both 0: the default
 * view), and the room that a graph of it needs: *subCurveCount x *pointCount floats for the curves,
 * *pointCount values for the axis. An empty range leaves *pointCount as it was. Statuses: 0; -2; -3 for an
 * unknown graph or a slot above 5. */
KV_API int CalcGraphDataSizes_sgl(uint8_t slot, uint16_t domain, uint16_t graph, uint8_t decimate,
                                  float start, float width, uint8_t unit, uint32_t* subCurveCount,
                                  uint32_t* pointCount, uint32_t* first, uint32_t* count);

/* Calculates a graph: sub-curve k fills *pointCount values from out[k * *pointCount] on, *xStep apart (a
 * delay in ns, or GHz). An empty range calculates and writes nothing. In the time domain a count above the
 * trace's means the whole trace, and range->first becomes 0; in the frequency domain the range is padded with
 * zeros to a power of two.
 *
 * filterWidthNs smooths the time domain, sensing graphs aside, while the time filter flag is set; 0 doesn't.
 * The amplitudes in dB and the group delay have a *mean, and set *meanValid to 1. showProgress opens the
 * progress display for a sensing graph; a user who cancels there gets status 0 and a curve of zeros.
 *
 * Statuses: 0; -1 for a negative filter width; -2, also without the reference or for sensing parameters that
 * don't suit the measurement; -3 for an unknown slot, domain or graph, decimate above 1, or a range past the
 * trace or, for the magnitude difference, outside the reference. */
KV_API int ZYR_CalcCurves_sgl(uint8_t slot, uint16_t graph, uint16_t domain, WyxSampleRange* range,
                              uint8_t decimate, float filterWidthNs, float* out, float* xStep,
                              uint32_t* subCurveCount, uint32_t* pointCount, float* mean, uint32_t* meanValid,
                              uint8_t showProgress);

/* The x of each point of that graph, in a WYX_UNIT of its domain. A sensing curve ends where its gage would
 * leave the range, so it may use only the first points of its axis: go by the curve's count.
 * Statuses: 0; -1 for an unknown unit; -2; -3 for an unknown domain or graph, or a range past the trace. */
KV_API int calcZyrXaxis_sgl(uint8_t slot, uint16_t graph, uint8_t decimate, uint8_t domain, uint8_t unit,
                            const WyxSampleRange* range, float* out, uint32_t* pointCount);
KV_API int calcZyrXaxis_dbl(uint8_t slot, uint16_t graph, uint8_t decimate, uint8_t domain, uint8_t unit,
                            const WyxSampleRange* range, double* out, uint32_t* pointCount);

/* Copy the complex points of a range out of a slot and into it; each array has `count` values.
 * Statuses: 0; -2 for a slot without storage; -3 for a range past the trace. */
KV_API int ZYR_GetSP_sgl(uint8_t slot, const WyxSampleRange* range, float* sReal, float* sImag, float* pReal,
                         float* pImag);
KV_API int ZYR_PutSP(uint8_t slot, uint32_t first, uint32_t count, const float* sReal, const float* sImag,
                     const float* pReal, const float* pImag);

/* Follows the carrier phase and the timing of a complex signal against two references, over n points.
 *
 * Point i is the sample at i * stride + offset. The offset starts at offset0 and moves by at most pi * gain
 * at each point, and re and im must reach as far as that can lead. offsetOut, refA and refB have n values.
 * phase has n + 1, in radians, of which the first is the starting value. `decay` is the share of the phase
 * error that is carried from point to point. Statuses: 0; -3 when the offset leads before the signal or is
 * NaN. */
KV_API int trackPhaseNormalFast(const double* re, const double* im, double* phase, double* offsetOut,
                                uint32_t reserved1, const double* refA, const double* refB,
                                uint32_t reserved2, uint32_t n, double decay, double gain, double offset0,
                                uint32_t stride);

KV_END_C

#endif
