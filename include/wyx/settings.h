/* The settings that new measurements, curves and files follow. They hold from load to unload. */
#ifndef WYX_SETTINGS_H
#define WYX_SETTINGS_H

#include <kv_api.h>

KV_BEGIN_C

/* The fibre's group index, 1.5 at first. Measurements that the slots already hold keep their own. */
KV_API float getGroupIndex(void);
KV_API void setGroupIndex(float groupIndex);

/* Not 0 (as at first): curves are smoothed by the filter width that their call gives. */
KV_API uint8_t getTimeFilterFlag(void);
KV_API void setTimeFilterFlag(uint8_t flag);

/* Not 0: scans apply a window that lowers the side lobes of a reflection. 0 at first. */
KV_API uint8_t getFreqFilterFlag(void);
KV_API void setFreqFilterFlag(uint8_t flag);

/* The length in m beyond which no trace is shown, from the configuration. */
KV_API float getMaxExtendedLength(void);

/* The format in which measurements are saved. */
enum {
    WYX_FILE_TYPE_DATA = 0, /* always the ZYR/OFDR data format */
    WYX_FILE_TYPE_ZYR2 = 1, /* always ZYR2 */
    WYX_FILE_TYPE_AS_LOADED =
        2 /* ZYR2 only for what was loaded from ZYR2; at first, and for any larger value */
};
KV_API uint16_t ZYR_GetBinFileType(void);
KV_API void ZYR_SetBinFileType(uint16_t type);

KV_END_C

#endif
