/* A production test: the summary of one good link becomes the reference that every other is judged against.
 */
#include "demo.h"

#include "simulator/simulator.h"

#include <wyx/light_path.h>

#include <stdio.h>
#include <stdlib.h>

/* The analysis always takes its measurement from slot 0. */
static const uint8_t slot = 0;
static const double linkM = 12, judgedM = 11.5;

/* A connector at 2 m, a lossy splice at 5 m, and at 9 m the connector that varies. */
static void connectLink(double returnLossDb, double lossDb)
{
    Sim_ConnectFibre(linkM);
    Sim_AddReflection(2, -48);
    Sim_AddLoss(2, 0.3);
    Sim_AddLoss(5, 1.5);
    Sim_AddReflection(9, returnLossDb);
    Sim_AddLoss(9, lossDb);
}

/* Until there is a reference, the general tolerances alone decide. */
static void setRules(void)
{
    const double characteristicM = 0.5, dropM = 0.1, extractM = 0.1, deadZoneM = 0.05, integrationM = 0.5;
    const double peakRatio = 40, dropRatio = 1.5;
    const double peakDb = -42, dropDb = -70, lossDb = 2, spliceLossDb = 0.3, locationM = 0.05;
    check(LPA_StoreProcessingParams(WYX_LP_REFERENCE, characteristicM, dropM, extractM, peakRatio, deadZoneM,
                                    dropRatio, integrationM));
    check(LPA_StoreGeneralTolerances(WYX_LP_REFERENCE, peakDb, dropDb, lossDb, spliceLossDb, locationM));
    check(LPA_StoreReturnLossType(WYX_LP_REFERENCE, WYX_LP_RETURN_LOSS_CORRECTED));
    check(LPA_StoreLPTraceInfo(WYX_LP_REFERENCE, 1, 0, "general tolerances"));
}

static uint8_t scanAndJudge(void)
{
    double x[WYX_LP_MAX_PLOT_POINTS], y[WYX_LP_MAX_PLOT_POINTS];
    uint32_t colours[WYX_LP_MAX_FEATURES], segments;
    uint8_t kinds[WYX_LP_MAX_FEATURES], pointsPerSegment, passed;
    uint32_t count;

    scan(slot);
    LightPath_Analysis(0, judgedM, 0, x, y, colours, kinds, &segments, &pointsPerSegment, &passed);
    /* An analysis that couldn't run leaves no features, and its reason in the error text. */
    check(LPA_RetrieveNumFeatures(WYX_LP_UNDER_TEST, &count));
    check(count == 0 ? KV_FAILED : KV_OK);
    return passed;
}

static void printFeatures(void)
{
    static const char* const typeNames[] = {"peak", "drop", "fibre"};
    uint32_t count;
    check(LPA_RetrieveNumFeatures(WYX_LP_UNDER_TEST, &count));

    printf("\n  %-8s %8s %8s %17s %7s %20s %6s\n", "", "from (m)", "to (m)", "return loss (dB)", "limit",
           "insertion loss (dB)", "limit");
    for (uint32_t i = 0; i < count; ++i) {
        double returnDb, lossDb, fromM, widthM, maxReturnDb, maxLossDb, unused;
        uint32_t type, pass;
        check(LPA_RetrieveFeatureInfo(WYX_LP_UNDER_TEST, i, &type, &returnDb, &lossDb, &fromM, &widthM,
                                      &unused, &maxReturnDb, &unused, &maxLossDb, &unused, &unused, &pass));
        printf("  %u %-6s %8.2f %8.2f ", (unsigned)i + 1, typeNames[type], fromM, fromM + widthM);
        if (type == WYX_LP_FIBER)
            printf("%25s", "");
        else
            printf("%17.2f %7.0f", returnDb, maxReturnDb);
        printf(" %20.2f %6.1f  %s\n", lossDb, maxLossDb, pass ? "pass" : "FAIL");
    }
}

void productionTest(void)
{
    check(ZYRSDK_SetGainIndex(0));
    /* Losses are read from the scatter, which the side lobes of a bad connector would bury. */
    check(ZYRSDK_SetFreqFilterFlag(1));
    setRules();

    connectLink(-50, 0.2);
    if (!scanAndJudge()) {
        printFeatures();
        fputs("The good link doesn't pass.\n", stderr);
        exit(EXIT_FAILURE);
    }
    check(LPA_WriteFeatureSummary(WYX_LP_UNDER_TEST, "feature_summary.txt"));
    check(LPA_LoadReferenceFile(WYX_LP_REFERENCE, "feature_summary.txt"));
    puts("\nA good link passes, and its feature_summary.txt is now the reference.");

    connectLink(-35, 0.6);
    printf("A link whose last connector is dirty (-35 dB, 0.6 dB of loss) %s:\n",
           scanAndJudge() ? "passes" : "fails");
    printFeatures();
    check(ZYRSDK_SetFreqFilterFlag(0));
}
