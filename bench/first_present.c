/* Preloaded into metrova by cold_start.sh: at the window's first present (an X shared-memory put or
 * an SDL surface update), waits for the X server to have it, prints the seconds since
 * $METROVA_COLD_START_T0 (wall seconds, taken just before exec) and the processor time the process
 * has used by then (all its threads, user and system) to standard error, and ends the process at
 * once. The processor time says what a start costs even on a machine too busy for the wall time to. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

typedef struct _XDisplay Display;

static void reportAndExit(Display* display) {
    if (display) {
        int (*sync)(Display*, int) = (int (*)(Display*, int))dlsym(RTLD_DEFAULT, "XSync");
        if (sync)
            sync(display, 0);
    }
    struct timeval now;
    gettimeofday(&now, NULL);
    const char* start = getenv("METROVA_COLD_START_T0");
    double t0 = start ? strtod(start, NULL) : 0;
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    const double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                       usage.ru_stime.tv_usec / 1e6;
    fprintf(stderr, "first present after %.3f s, cpu %.3f s\n", now.tv_sec + now.tv_usec / 1e6 - t0, cpu);
    fflush(stderr);
    _exit(0);
}

int XShmPutImage(Display* display, unsigned long drawable, void* gc, void* image, int srcX, int srcY,
                 int dstX, int dstY, unsigned width, unsigned height, int sendEvent) {
    int (*real)(Display*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned, int) =
        (int (*)(Display*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned, int))dlsym(
            RTLD_NEXT, "XShmPutImage");
    real(display, drawable, gc, image, srcX, srcY, dstX, dstY, width, height, sendEvent);
    reportAndExit(display);
    return 1;
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
    int (*real)(void*, const void*, int) =
        (int (*)(void*, const void*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    real(window, rects, count);
    reportAndExit(NULL);
    return 0;
}
