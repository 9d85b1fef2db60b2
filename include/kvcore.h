/* KvCore, as far as a C program needs it. */
#ifndef KVCORE_H
#define KVCORE_H

#include <kv_api.h>

KV_BEGIN_C

/* Copies the text of the calling thread's last failure, cut to size - 1 characters and terminated. */
KV_API void ErrMgr_getMsg(char* buffer, uint32_t size);

KV_END_C

#endif
