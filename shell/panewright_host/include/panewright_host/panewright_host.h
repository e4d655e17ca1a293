#ifndef PANEWRIGHT_HOST_H
#define PANEWRIGHT_HOST_H
/*
 * The C interface between the window shell and its host half.
 *
 * The host owns the platform's run loop on the process's first thread and moves all platform work
 * there itself. Asynchronous functions take a context and a callback that receives the context back,
 * exactly once (the size-update callback: after every resize).
 *
 * Host objects (window, surface, keyboard monitor, mouse monitor) are opaque and reference counted.
 * A function that creates one returns it with one reference for the caller; the matching free
 * function releases that reference. The host keeps references of its own while work on an object is
 * pending, and the native window lives until neither its window nor a surface of it is alive.
 *
 * Input monitors take a context that the shell owns (a weak reference to its input state). The host
 * passes it back with every event and hands it back once, to raw_input_finish_event_context, when the
 * monitor is gone. The context whose bits are all set is the "no state" sentinel, which every shell
 * function ignores.
 */

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PanewrightHostWindow PanewrightHostWindow;
typedef struct PanewrightHostSurface PanewrightHostSurface;
typedef struct PlatformCoalescedKeyboard PlatformCoalescedKeyboard;
typedef struct PlatformCoalescedMouse PlatformCoalescedMouse;

/* A surface's size: points, and the backing scale factor of its window (1.0 without a window). */
typedef struct PanewrightHostSurfaceSize {
  double width;
  double height;
  double scale;
} PanewrightHostSurfaceSize;

/* Which windowing system a surface's native handles belong to. */
typedef enum PanewrightHostSurfaceKind {
  PANEWRIGHT_HOST_SURFACE_UNSUPPORTED = 0, /* neither X11 nor Wayland: no handles */
  PANEWRIGHT_HOST_SURFACE_X11 = 1,
  PANEWRIGHT_HOST_SURFACE_WAYLAND = 2,
} PanewrightHostSurfaceKind;

/* What a GPU layer needs to make its own surface for a window. */
typedef struct PanewrightHostSurfaceHandles {
  uint32_t kind;            /* a PanewrightHostSurfaceKind */
  void* display;            /* X11: the Display* of a connection kept for GPU surfaces (not the
                               host's event connection); Wayland: the struct wl_display* */
  uint64_t x11_window;      /* X11: the Window id; 0 otherwise */
  void* wayland_surface;    /* Wayland: the struct wl_surface*; null otherwise */
} PanewrightHostSurfaceHandles;

/* The sentinel input context: no state behind it. */
#define PANEWRIGHT_HOST_NO_CONTEXT ((void*)UINTPTR_MAX)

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

/* ---- Windows ---- */

/*
 * A titled, resizable window whose top-left corner is at (x, y) points from the top-left of the screen.
 * Returns at once; the native window is made later on the first thread (before any later first-thread
 * work for it). title_utf8 is NUL-terminated and copied during the call. Any thread.
 * On X11, where windows have no backing scale of their own, the window takes the desktop's scale
 * (the X server's Xft.dpi resource over 96, at least 1 and at most 4) when it is made and keeps it
 * through resizes: it is made at its position and size in points times that scale, in pixels.
 */
PanewrightHostWindow* PanewrightHost_WindowNew(const char* title_utf8, double x, double y, double width, double height);

/* The same for a borderless window covering the first screen. Any thread. */
PanewrightHostWindow* PanewrightHost_WindowNewFullscreen(const char* title_utf8);

/*
 * Releases the caller's reference (the window pointer as an unsigned 64-bit value). Zero, or a value
 * above the signed 64-bit range, is a fatal stop. When the window's last reference goes, the first
 * thread prints "Close the moved window?" and a description line and closes (hides) it. Any thread.
 */
void PanewrightHost_WindowFree(uint64_t window);

/*
 * Obtains the window's drawable surface on the first thread and passes it, with one reference owned
 * by the callee, to callback(context, surface), once. Prints "In task" before and "Returning result"
 * after the callback. Any thread.
 */
void PanewrightHost_WindowSurface(uint64_t context, PanewrightHostWindow* window,
                                  void (*callback)(uint64_t context, PanewrightHostSurface* surface));

/* ---- Surfaces ---- */

/* Measures the surface on the first thread, then calls callback(context, width, height, scale) once. */
void PanewrightHost_SurfaceSize(uint64_t context, PanewrightHostSurface* surface,
                                void (*callback)(uint64_t context, double width, double height, double scale));

/* The same measurement, synchronously. First thread only (a fatal stop elsewhere). */
PanewrightHostSurfaceSize PanewrightHost_SurfaceSizeMain(PanewrightHostSurface* surface);

/* The native window behind the surface (the SDL_Window*), not retained. Any thread. */
void* PanewrightHost_SurfaceRawHandle(PanewrightHostSurface* surface);

/* The surface's native handles for a GPU layer. Any thread. */
PanewrightHostSurfaceHandles PanewrightHost_SurfaceNativeHandles(PanewrightHostSurface* surface);

/* Releases the caller's reference. Any thread. */
void PanewrightHost_SurfaceFree(PanewrightHostSurface* surface);

/*
 * Installs callback(context, width, height, scale), in pixels, to run on the first thread after every
 * size change of the surface; replaces an earlier one. Installed asynchronously on the first thread.
 */
void PanewrightHost_SurfaceSizeUpdate(uint64_t context, PanewrightHostSurface* surface,
                                      void (*callback)(uint64_t context, double width, double height, double scale));

/* ---- Input monitors ---- */

/*
 * Starts reporting every key press and release to raw_input_key_notify_func(context, ...), on the first
 * thread, with the key as a Mac virtual key code. Any thread.
 */
PlatformCoalescedKeyboard* PlatformCoalescedKeyboardNew(void* context);

/* Releases the caller's reference; the monitor's removal and the context's finish run on the first thread. */
void PlatformCoalescedKeyboardFree(PlatformCoalescedKeyboard* keyboard);

/*
 * Starts reporting pointer moves (not drags), buttons (0 left, 1 right, 2 middle, then the further
 * buttons) and wheel turns to the raw_input_mouse_* functions, on the first thread. Any thread.
 */
PlatformCoalescedMouse* PlatformCoalescedMouseNew(void* context);

/* As for the keyboard. */
void PlatformCoalescedMouseFree(PlatformCoalescedMouse* mouse);

/* ---- Implemented by the shell, called by the host's monitors on the first thread ---- */

/* `window` is the event's native window (an SDL_Window*), not retained, possibly null. */
void raw_input_key_notify_func(void* context, void* window, uint16_t key_code, bool down);
/* (x, y) in points from the top-left of the window's drawable area; max_y is the area's height. */
void raw_input_mouse_move(void* context, void* window, double x, double y, double min_x, double max_y);
void raw_input_mouse_button(void* context, void* window, uint8_t button, bool down);
void raw_input_mouse_scroll(void* context, void* window, double dx, double dy);
/* Releases the context; the same function is exported as raw_input_finish_mouse_event_context. */
void raw_input_finish_event_context(void* context);
void raw_input_finish_mouse_event_context(void* context);

#ifdef __cplusplus
}
#endif

#endif /* PANEWRIGHT_HOST_H */
