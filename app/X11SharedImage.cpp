#include "app/X11SharedImage.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <vector>

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <xcb/shm.h>
#include <xcb/xcbext.h>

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
    // A frame's requests, as they go on the wire, until flush sends them.
    std::vector<std::uint8_t> pending;
    std::uint64_t pendingRequests = 0;
    std::uint8_t shmOpcode = 0;
    // The request after which the server last answered one of ours (see flush).
    std::uint64_t answeredAt = 0;
    bool answerAsked = false;

    template <typename Request> void add(const Request& request) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&request);
        pending.insert(pending.end(), bytes, bytes + sizeof request);
        ++pendingRequests;
    }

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
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(state->connection, &xcb_shm_id);
    if (!shm || !shm->present)
        return nullptr;
    state->shmOpcode = shm->major_opcode;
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

namespace {

xcb_shm_put_image_request_t sharedPut(const X11SharedImage::State& state, std::uint32_t segment,
                                      std::uint32_t offset, int totalWidth, int totalHeight, int x, int y,
                                      int width, int height, int toX, int toY) {
    xcb_shm_put_image_request_t request{};
    request.major_opcode = state.shmOpcode;
    request.minor_opcode = XCB_SHM_PUT_IMAGE;
    request.length = sizeof request / 4;
    request.drawable = xcb_drawable_t(state.window);
    request.gc = xcb_gcontext_t(XGContextFromGC(state.gc));
    request.total_width = std::uint16_t(totalWidth);
    request.total_height = std::uint16_t(totalHeight);
    request.src_x = std::uint16_t(x);
    request.src_y = std::uint16_t(y);
    request.src_width = std::uint16_t(width);
    request.src_height = std::uint16_t(height);
    request.dst_x = std::int16_t(toX);
    request.dst_y = std::int16_t(toY);
    request.depth = std::uint8_t(state.image->depth);
    request.format = XCB_IMAGE_FORMAT_Z_PIXMAP;
    request.shmseg = segment;
    request.offset = offset;
    return request;
}

// The server's answer to a request past the last one it answered comes before that count could be
// mistaken for another: the library reads the count of a request from its last 16 bits.
constexpr std::uint64_t kRequestsBetweenAnswers = 1 << 14;

// The requests are sent from the frame's own list, written whole as flush takes the socket: nothing
// of ours waits to be sent when the library or Xlib wants the socket back.
void lendSocket(void*) {}

} // namespace

void X11SharedImage::put(int x, int y, int width, int height) {
    // Kept with the frame's other requests until flush sends them all.
    const XImage& image = *mState->image;
    mState->add(sharedPut(*mState, xcb_shm_seg_t(mState->segment.shmseg), 0, image.width, image.height, x, y,
                          width, height, x, y));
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
    state.add(sharedPut(state, xcb_shm_seg_t(state.copies.shmseg), std::uint32_t(state.copiesUsed), width,
                        height, 0, 0, width, height, x, y));
    state.copiesUsed += bytes;
}

void X11SharedImage::fence() {
    if (mState->serverGone)
        return;
    flush();
    // A request with a reply: the server answers once it has done all that came before.
    free(xcb_get_input_focus_reply(mState->connection, xcb_get_input_focus(mState->connection), nullptr));
}

void X11SharedImage::moveShown(int x, int y, int width, int height, int dx, int dy) {
    xcb_copy_area_request_t request{};
    request.major_opcode = XCB_COPY_AREA;
    request.length = sizeof request / 4;
    request.src_drawable = request.dst_drawable = xcb_drawable_t(mState->window);
    request.gc = xcb_gcontext_t(XGContextFromGC(mState->gc));
    request.src_x = std::int16_t(x);
    request.src_y = std::int16_t(y);
    request.dst_x = std::int16_t(x + dx);
    request.dst_y = std::int16_t(y + dy);
    request.width = std::uint16_t(width);
    request.height = std::uint16_t(height);
    mState->add(request);
}

void X11SharedImage::flush() {
    State& state = *mState;
    if (state.pendingRequests == 0)
        return;
    // One write to the socket. Xlib's flush reads the connection as well, twice, for input that the wait
    // for it reads anyway right after; the library's own asks the socket whether it may write and read
    // (a poll) before every write. Taken from them, the socket is written at once, and they are told
    // how many requests went: their counts go on from there.
    std::uint64_t sent = 0;
    if (!state.serverGone && xcb_take_socket(state.connection, lendSocket, nullptr, 0, &sent)) {
        const std::size_t size = state.pending.size();
        ssize_t written;
        do
            written =
                send(xcb_get_file_descriptor(state.connection), state.pending.data(), size, MSG_NOSIGNAL);
        while (written < 0 && errno == EINTR);
        const std::size_t done = written > 0 ? std::size_t(written) : 0;
        // What a full socket did not take (or the failure of the connection) is left to the library,
        // which waits until it can write, or shuts the connection down.
        // With nothing left it only counts the requests (it writes nothing, and asks the socket nothing).
        iovec rest{state.pending.data() + done, size - done};
        xcb_writev(state.connection, &rest, done < size ? 1 : 0, state.pendingRequests);
        const std::uint64_t last = sent + state.pendingRequests;
        if (!state.answerAsked) {
            state.answerAsked = true;
            state.answeredAt = sent;
        }
        if (last - state.answeredAt >= kRequestsBetweenAnswers) {
            // Asked of the library, which sends it on its own: the answer is read with the next input.
            xcb_discard_reply(state.connection, xcb_get_input_focus(state.connection).sequence);
            xcb_flush(state.connection);
            state.answeredAt = last + 1;
        }
    }
    state.pending.clear();
    state.pendingRequests = 0;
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
