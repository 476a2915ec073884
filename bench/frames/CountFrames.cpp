// Counts the distinct pictures an X window shows: its pixels are read from the server again and again,
// through shared memory, far faster than any display refreshes (thousands of reads a second), and a
// picture that differs from the last one counted is a new frame. A picture counts once two reads in a
// row have seen it: a frame is shown in several parts, one request each, and a read that falls between
// two of them sees a mix that was never meant to be a frame. Reads go through the server as any
// screenshot does, so what is counted is what was presented.
//
//   metrova_count_frames SECONDS [DISPLAY]
//
// Watches the first mapped top-level window of the display (DISPLAY, else $DISPLAY) and prints
// "distinct frames N in S s: F a second (R reads)".
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/XWindows.h"

namespace {

std::uint64_t hashOf(const XImage& image) {
    std::uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < image.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint64_t*>(image.data + std::size_t(y) * image.bytes_per_line);
        for (int x = 0; x < image.bytes_per_line / 8; ++x)
            hash = (hash ^ row[x]) * 1099511628211ull;
    }
    return hash;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SECONDS [DISPLAY]\n", argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    Display* display = XOpenDisplay(argc > 2 ? argv[2] : nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    const Window window = testing_support::shownTopLevelWindow(display);
    XWindowAttributes attributes;
    if (!window || !XGetWindowAttributes(display, window, &attributes)) {
        std::fprintf(stderr, "no window is shown\n");
        return 1;
    }
    if (!XShmQueryExtension(display)) {
        std::fprintf(stderr, "the server has no shared memory extension\n");
        return 1;
    }
    XShmSegmentInfo segment{};
    XImage* image = XShmCreateImage(display, attributes.visual, unsigned(attributes.depth), ZPixmap, nullptr,
                                    &segment, unsigned(attributes.width), unsigned(attributes.height));
    segment.shmid = shmget(IPC_PRIVATE, std::size_t(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    XShmAttach(display, &segment);
    XSync(display, False);
    shmctl(segment.shmid, IPC_RMID, nullptr);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long reads = 0, frames = 0;
    std::uint64_t counted = 0, previous = 0;
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        if (!XShmGetImage(display, window, image, 0, 0, AllPlanes))
            break;
        const std::uint64_t hash = hashOf(*image);
        if (reads++ > 0 && hash == previous && (frames == 0 || hash != counted)) {
            ++frames;
            counted = hash;
        }
        previous = hash;
    }
    XShmDetach(display, &segment);
    XDestroyImage(image);
    shmdt(segment.shmaddr);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("distinct frames %ld in %.2f s: %.1f a second (%ld reads)\n", frames, elapsed, frames / elapsed,
                reads);
    XCloseDisplay(display);
    return 0;
}
