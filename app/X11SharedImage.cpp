#include "app/X11SharedImage.h"

#include <cstdint>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <xcb/shm.h>

struct X11SharedImage::State {
    Display* display = nullptr;
    xcb_connection_t* connection = nullptr;
    ::Window window = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool attached = false;
    bool serverGone = false;

    ~State() {
        if (attached && !serverGone) {
            XShmDetach(display, &segment);
            XSync(display, False);
        }
        if (image) {
            // The pixels are the segment's, not Xlib's to free.
            image->data = nullptr;
            XDestroyImage(image);
        }
        if (segment.shmaddr && segment.shmaddr != reinterpret_cast<char*>(-1))
            shmdt(segment.shmaddr);
        // Freed on this side even without a server: the request goes nowhere, nothing waits for it.
        if (gc)
            XFreeGC(display, gc);
    }
};

namespace {

// A server on another machine refuses the segment with an error that would otherwise end the program.
bool gAttachFailed = false;
int noteAttachError(Display*, XErrorEvent*) {
    gAttachFailed = true;
    return 0;
}

} // namespace

std::unique_ptr<X11SharedImage> X11SharedImage::create(Display* display, unsigned long window, int width,
                                                       int height) {
    if (!display || !window || width <= 0 || height <= 0 || !XShmQueryExtension(display))
        return nullptr;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return nullptr;
    const Visual* visual = attributes.visual;
    if (attributes.depth != 24 || visual->red_mask != 0xff0000 || visual->green_mask != 0x00ff00 ||
        visual->blue_mask != 0x0000ff)
        return nullptr;
    auto state = std::make_unique<State>();
    state->display = display;
    state->window = window;
    state->image = XShmCreateImage(display, attributes.visual, unsigned(attributes.depth), ZPixmap, nullptr,
                                   &state->segment, unsigned(width), unsigned(height));
    if (!state->image || state->image->bits_per_pixel != 32 || state->image->byte_order != LSBFirst ||
        state->image->bytes_per_line < width * 4)
        return nullptr;
    state->segment.shmid = shmget(
        IPC_PRIVATE, std::size_t(state->image->bytes_per_line) * std::size_t(height), IPC_CREAT | 0600);
    if (state->segment.shmid < 0)
        return nullptr;
    state->segment.shmaddr = static_cast<char*>(shmat(state->segment.shmid, nullptr, 0));
    if (state->segment.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(state->segment.shmid, IPC_RMID, nullptr);
        return nullptr;
    }
    state->image->data = state->segment.shmaddr;
    state->segment.readOnly = False;
    gAttachFailed = false;
    XSync(display, False);
    auto previous = XSetErrorHandler(noteAttachError);
    const bool attached = XShmAttach(display, &state->segment);
    XSync(display, False);
    XSetErrorHandler(previous);
    // Both sides hold it now (or the server never will): it goes away with the last of them.
    shmctl(state->segment.shmid, IPC_RMID, nullptr);
    if (!attached || gAttachFailed)
        return nullptr;
    state->attached = true;
    state->gc = XCreateGC(display, window, 0, nullptr);
    if (!state->gc)
        return nullptr;
    // The copies go out on the connection beneath Xlib (see flush); Xlib sends what it holds first.
    state->connection = XGetXCBConnection(display);
    return std::unique_ptr<X11SharedImage>(new X11SharedImage(std::move(state)));
}

X11SharedImage::X11SharedImage(std::unique_ptr<State> state) : mState(std::move(state)) {}

X11SharedImage::~X11SharedImage() = default;

unsigned char* X11SharedImage::data() const {
    return reinterpret_cast<unsigned char*>(mState->image->data);
}

int X11SharedImage::stride() const {
    return mState->image->bytes_per_line;
}

int X11SharedImage::width() const {
    return mState->image->width;
}

int X11SharedImage::height() const {
    return mState->image->height;
}

void X11SharedImage::put(int x, int y, int width, int height) {
    // Sent on the connection beneath Xlib and flushed there (see flush).
    const XImage& image = *mState->image;
    xcb_shm_put_image(mState->connection, xcb_drawable_t(mState->window),
                      xcb_gcontext_t(XGContextFromGC(mState->gc)), std::uint16_t(image.width),
                      std::uint16_t(image.height), std::int16_t(x), std::int16_t(y), std::uint16_t(width),
                      std::uint16_t(height), std::int16_t(x), std::int16_t(y), std::uint8_t(image.depth),
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, xcb_shm_seg_t(mState->segment.shmseg), 0);
}

void X11SharedImage::flush() {
    // Only sends: Xlib's flush reads the connection as well, twice, for input that the wait for it reads
    // anyway right after, and a frame would pay for both every time.
    xcb_flush(mState->connection);
}

bool X11SharedImage::setAsWindowBackground() {
    State& state = *mState;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(state.display, state.window, &attributes))
        return false;
    const unsigned width = unsigned(state.image->width), height = unsigned(state.image->height);
    const Pixmap pixmap =
        XCreatePixmap(state.display, state.window, width, height, unsigned(attributes.depth));
    XShmPutImage(state.display, pixmap, state.gc, state.image, 0, 0, 0, 0, width, height, False);
    XSetWindowBackgroundPixmap(state.display, state.window, pixmap);
    // The window keeps the pixmap for as long as it is the background.
    XFreePixmap(state.display, pixmap);
    XFlush(state.display);
    return true;
}

void X11SharedImage::clearWindowBackground() {
    XSetWindowBackgroundPixmap(mState->display, mState->window, None);
    XFlush(mState->display);
}

void X11SharedImage::forgetServer() {
    mState->serverGone = true;
}
