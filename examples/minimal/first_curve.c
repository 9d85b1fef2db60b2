/* From initialisation to a curve: prints the trace of whatever is connected. */
#include <wyx/sdk.h>

#include <stdio.h>

/* Initialises the library, fits a range around 1550 nm, scans into slot 0 and prints the curve
   from that slot. The calls are joined by ||, so each runs only if those before it returned 0, and
   the scan can rely on the range that was just worked out. */
int main(void)
{
    uint8_t attached, calibrated, slots, wavelengthCalFailed, overflow;
    float centreNm, startNm, endNm, *metres, *levels;
    uint32_t points, subCurves;

    if (ZYRSDK_Init(0, &attached, &calibrated, &slots) ||
        ZYRSDK_CoerceWavelength(1550, 0, 10, &centreNm, &startNm, &endNm) ||
        ZYRSDK_Acquire(0, startNm, endNm, &wavelengthCalFailed, &overflow) ||
        ZYRSDK_CalcGraphData(0, WYX_DOMAIN_TIME, WYX_GRAPH_AMPLITUDE, 0, 0, WYX_UNIT_M, 1, 0, WYX_UNIT_M,
                             &metres, &levels, &points, &subCurves)) {
        char reason[ZYRSDK_TEXT_BYTES];
        ZYRSDK_GetLastErrorMessage(reason);
        fprintf(stderr, "%s\n", reason);
        return 1;
    }
    for (uint32_t i = 0; i < points; ++i)
        printf("%.4f m\t%.2f dB/mm\n", metres[i], levels[i]);
    ZYRSDK_Shutdown();
    return wavelengthCalFailed || overflow; /* either makes the trace doubtful */
}
