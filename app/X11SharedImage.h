#pragma once
// Pixels shared with the X server through the MIT-SHM extension: the application draws into them and
// a repainted part is shown by one request, without a copy through the connection and without waiting
// for the server to answer. Only where the server is on this machine and its window takes the pixels
// as they are laid out in memory (32-bit, red-green-blue in the low three bytes, as Cairo's ARGB32).

#include <memory>

typedef struct _XDisplay Display;

class X11SharedImage {
public:
    // Null when the server has no shared memory for this client or the window's pixels are laid out
    // otherwise; the caller then shows its pixels another way.
    static std::unique_ptr<X11SharedImage> create(Display* display, unsigned long window, int width,
                                                  int height);
    ~X11SharedImage();
    X11SharedImage(const X11SharedImage&) = delete;
    X11SharedImage& operator=(const X11SharedImage&) = delete;

    unsigned char* data() const;
    int stride() const;
    int width() const;
    int height() const;
    // Asks the server to copy the part (in pixels) to the window.
    void put(int x, int y, int width, int height);
    // The same, sent from a copy of the part made now, which nothing draws over until the server has
    // taken it: while the server moves what the window shows, a part it took late from pixels drawn
    // over since would be moved on as it never was.
    void putCopy(int x, int y, int width, int height);
    // Waits until the server has done everything asked so far.
    void fence();
    // Asks the server to move the part of the window (in pixels) by (dx, dy) pixels, from what the
    // window shows; a part of it hidden by another window moves as nothing useful.
    void moveShown(int x, int y, int width, int height, int dx, int dy);
    // Sends what was asked; the server's copies are done long before the next frame draws again.
    void flush();
    // Makes the pixels as they are now the window's background: the server paints them wherever the
    // window has nothing of its own, from the moment it is mapped. False when the server cannot.
    bool setAsWindowBackground();
    // No background again: an exposed part keeps what was shown last.
    void clearWindowBackground();
    // The connection to the server is lost: the image lets go of its memory without waiting for the
    // server, which would be for ever.
    void forgetServer();

    struct State;

private:
    explicit X11SharedImage(std::unique_ptr<State> state);
    std::unique_ptr<State> mState;
};
