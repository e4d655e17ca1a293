#ifndef PANEWRIGHT_HOST_H
#define PANEWRIGHT_HOST_H
/*
 * The C interface between the window shell and its host half.
 *
 * The host owns the platform's run loop on the process's first thread and moves all platform work
 * there itself. Asynchronous functions take a context and a callback that receives the context back,
 * exactly once.
 */

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* True exactly on the process's first thread. Any thread. */
bool PanewrightHostIsMainThread(void);

/*
 * Runs the run loop on the first thread until PanewrightHost_StopMainThread stops it; returns at
 * once if the loop already runs. Calling it on another thread is a fatal stop.
 */
void PanewrightHostRunMainThread(void);

/* Asks the run loop to stop, asynchronously. Any thread. */
void PanewrightHost_StopMainThread(void);

/*
 * Later, on the first thread, calls callback(context) once. Never calls it before returning, even
 * on the first thread. Calls are run in the order they were posted; calls posted before the run loop
 * turns run once it does.
 */
void PanewrightHost_OnMainThread(uint64_t context, void (*callback)(uint64_t context));

#ifdef __cplusplus
}
#endif

#endif /* PANEWRIGHT_HOST_H */
