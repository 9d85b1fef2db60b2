/* wyxGUI: the progress display and the message boxes of the long procedures.
 *
 * The library has no window of its own. A host that has one installs callbacks. Without them a terminal shows
 * a progress line on stderr and asks the questions; with no terminal, progress is silent, a notice goes to
 * the log and a question is answered with Cancel, so nothing ever waits for a person who isn't there.
 *
 * There is one progress display at a time, and it is driven from one thread. */
#ifndef WYXGUI_H
#define WYXGUI_H

#include <kv_api.h>

KV_BEGIN_C

/* The flags of a message box: one choice of buttons, plus hints for a host's window. */
enum {
    WYXGUI_BUTTONS_OK = 0x0,
    WYXGUI_BUTTONS_OK_CANCEL = 0x1,
    WYXGUI_BUTTONS_MASK = 0xF,
    WYXGUI_ICON_EXCLAMATION = 0x30,
    WYXGUI_ICON_INFORMATION = 0x40,
    WYXGUI_TASK_MODAL = 0x2000
};

enum { WYXGUI_ANSWER_OK = 1, WYXGUI_ANSWER_CANCEL = 2 };

/* What the display shows. The texts last as long as the callback's call. */
typedef struct WyxGuiProgress {
    const char* caption;
    const char* status;
    int32_t low;
    int32_t high;
    int32_t position;
} WyxGuiProgress;

/* Each is called on the thread of the running procedure, with `context`, and must not call the instrument
 * library. A null member leaves its job to the default. */
typedef struct WyxGuiCallbacks {
    void* context;
    /* When the display opens, and after each change. */
    void (*showProgress)(void* context, const WyxGuiProgress* progress);
    void (*closeProgress)(void* context);
    /* Not 0 when the user wants to stop. */
    int (*isCancelled)(void* context);
    /* Returns a WYXGUI_ANSWER. */
    int (*showMessage)(void* context, const char* text, const char* caption, uint32_t flags);
} WyxGuiCallbacks;

/* Copies the callbacks; null brings the defaults back. */
KV_API void wyxGUI_SetCallbacks(const WyxGuiCallbacks* callbacks);

/* Returns a WYXGUI_ANSWER. */
KV_API int wyxGUI_MessageBox(const char* text, const char* caption, uint32_t flags);

/* Opens the display: no texts, a range of 0 to 100, not cancelled. */
KV_API void startUiThread(void);

/* These do nothing while no display is open. */
KV_API void setCaption(const char* text);
KV_API void setStatusString(const char* text);
KV_API void setProgressRange(int32_t low, int32_t high);
KV_API void setProgressPos(int32_t position);
KV_API void endUiThread(void);

/* 1 from the moment the user cancelled until the display closes, else 0. */
KV_API int IsCancelled(void);

KV_END_C

#endif
