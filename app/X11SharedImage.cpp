#include "app/X11SharedImage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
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
    // The copies putCopy sends from, one after another; the server has taken all of them before the
    // first is written again.
    XShmSegmentInfo copies{};
    std::size_t copiesSize = 0, copiesUsed = 0;
    bool copiesTried = false, copiesAttached = false;

    ~State() {
        if (attached && !serverGone) {
            XShmDetach(display, &segment);
            if (copiesAttached)
                XShmDetach(display, &copies);
            XSync(display, False);
        }
        if (copies.shmaddr && copies.shmaddr != reinterpret_cast<char*>(-1))
            shmdt(copies.shmaddr);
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

// Makes a segment of the size and has the server attach it; false, the segment gone, when it cannot.
bool attachSegment(Display* display, XShmSegmentInfo& segment, std::size_t size) {
    segment.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (segment.shmid < 0)
        return false;
    segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(segment.shmid, IPC_RMID, nullptr);
        return false;
    }
    segment.readOnly = False;
    gAttachFailed = false;
    XSync(display, False);
    auto previous = XSetErrorHandler(noteAttachError);
    const bool attached = XShmAttach(display, &segment);
    XSync(display, False);
    XSetErrorHandler(previous);
    // Both sides hold it now (or the server never will): it goes away with the last of them.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    return attached && !gAttachFailed;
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
    const bool attached = attachSegment(display, state->segment,
                                        std::size_t(state->image->bytes_per_line) * std::size_t(height));
    if (state->segment.shmaddr && state->segment.shmaddr != reinterpret_cast<char*>(-1))
        state->image->data = state->segment.shmaddr;
    if (!attached)
        return nullptr;
    state->attached = true;
    // A move of the window's own pixels reports no parts it could not copy: each such report (or its
    // absence, without this) would be one more event for every frame to read.
    XGCValues values{};
    values.graphics_exposures = False;
    state->gc = XCreateGC(display, window, GCGraphicsExposures, &values);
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

void X11SharedImage::putCopy(int x, int y, int width, int height) {
    State& state = *mState;
    const std::size_t bytes = std::size_t(width) * 4 * std::size_t(height);
    if (!state.copiesTried) {
        state.copiesTried = true;
        // As large as the whole picture: the parts of one frame never overlap.
        state.copiesSize = std::size_t(state.image->bytes_per_line) * std::size_t(state.image->height);
        state.copiesAttached = attachSegment(state.display, state.copies, state.copiesSize);
    }
    if (!state.copiesAttached || bytes > state.copiesSize) {
        put(x, y, width, height);
        return;
    }
    if (state.copiesUsed + bytes > state.copiesSize) {
        fence();
        state.copiesUsed = 0;
    }
    const std::size_t row = std::size_t(width) * 4;
    char* to = state.copies.shmaddr + state.copiesUsed;
    const char* from =
        state.image->data + std::size_t(y) * std::size_t(state.image->bytes_per_line) + std::size_t(x) * 4;
    for (int i = 0; i < height; ++i)
        std::memcpy(to + std::size_t(i) * row,
                    from + std::size_t(i) * std::size_t(state.image->bytes_per_line), row);
    xcb_shm_put_image(state.connection, xcb_drawable_t(state.window),
                      xcb_gcontext_t(XGContextFromGC(state.gc)), std::uint16_t(width), std::uint16_t(height),
                      0, 0, std::uint16_t(width), std::uint16_t(height), std::int16_t(x), std::int16_t(y),
                      std::uint8_t(state.image->depth), XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                      xcb_shm_seg_t(state.copies.shmseg), std::uint32_t(state.copiesUsed));
    state.copiesUsed += bytes;
}

void X11SharedImage::fence() {
    if (mState->serverGone)
        return;
    // A request with a reply: the server answers once it has done all that came before.
    free(xcb_get_input_focus_reply(mState->connection, xcb_get_input_focus(mState->connection), nullptr));
}

void X11SharedImage::moveShown(int x, int y, int width, int height, int dx, int dy) {
    const auto window = xcb_drawable_t(mState->window);
    xcb_copy_area(mState->connection, window, window, xcb_gcontext_t(XGContextFromGC(mState->gc)),
                  std::int16_t(x), std::int16_t(y), std::int16_t(x + dx), std::int16_t(y + dy),
                  std::uint16_t(width), std::uint16_t(height));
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
