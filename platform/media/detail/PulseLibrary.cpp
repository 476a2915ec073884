/*
 * Resolves the PulseAudio client functions at run time into a PulseLibrary table, or hands back a
 * table that tests put in its place. It also keeps a process-wide note of whether the last stream
 * opening found a server that hung, which sdlAudioWouldHang combines with the SDL_AUDIODRIVER
 * variable.
 */
#include "platform/media/detail/PulseLibrary.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/foundation/LoadedLibrary.h"

namespace media::detail {

namespace {
// Read on every get() before the real library, from any thread.
std::atomic<const PulseLibrary*> gReplacement{nullptr};
} // namespace

void PulseLibrary::setReplacement(const PulseLibrary* replacement) {
    gReplacement.store(replacement);
}

const PulseLibrary* PulseLibrary::get(std::string& error) {
    if (const PulseLibrary* replacement = gReplacement.load())
        return replacement;
    // Function-local statics: the library is opened and its table built once, on the first get()
    // without a replacement. Later calls reuse the result, whether or not loading succeeded.
    static foundation::LoadedLibrary library("libpulse.so.0");
    // Built even when loading failed; usable() below decides whether the table is handed out.
    static const PulseLibrary bound = [] {
        PulseLibrary p{};
        library.bind(p.mainloopNew, "pa_threaded_mainloop_new");
        library.bind(p.mainloopFree, "pa_threaded_mainloop_free");
        library.bind(p.mainloopStart, "pa_threaded_mainloop_start");
        library.bind(p.mainloopStop, "pa_threaded_mainloop_stop");
        library.bind(p.mainloopLock, "pa_threaded_mainloop_lock");
        library.bind(p.mainloopUnlock, "pa_threaded_mainloop_unlock");
        library.bind(p.mainloopWait, "pa_threaded_mainloop_wait");
        library.bind(p.mainloopSignal, "pa_threaded_mainloop_signal");
        library.bind(p.mainloopApi, "pa_threaded_mainloop_get_api");
        library.bind(p.contextNew, "pa_context_new");
        library.bind(p.contextConnect, "pa_context_connect");
        library.bind(p.contextDisconnect, "pa_context_disconnect");
        library.bind(p.contextUnref, "pa_context_unref");
        library.bind(p.contextState, "pa_context_get_state");
        library.bind(p.contextSetStateCallback, "pa_context_set_state_callback");
        library.bind(p.contextErrno, "pa_context_errno");
        library.bind(p.strerror, "pa_strerror");
        library.bind(p.streamNew, "pa_stream_new");
        library.bind(p.streamConnectPlayback, "pa_stream_connect_playback");
        library.bind(p.streamDisconnect, "pa_stream_disconnect");
        library.bind(p.streamUnref, "pa_stream_unref");
        library.bind(p.streamState, "pa_stream_get_state");
        library.bind(p.streamSetStateCallback, "pa_stream_set_state_callback");
        library.bind(p.streamSetWriteCallback, "pa_stream_set_write_callback");
        library.bind(p.streamWrite, "pa_stream_write");
        library.bind(p.streamUpdateTimingInfo, "pa_stream_update_timing_info");
        library.bind(p.streamTimingInfo, "pa_stream_get_timing_info");
        library.bind(p.operationState, "pa_operation_get_state");
        library.bind(p.operationUnref, "pa_operation_unref");
        library.bind(p.streamConnectRecord, "pa_stream_connect_record");
        library.bind(p.streamPeek, "pa_stream_peek");
        library.bind(p.streamDrop, "pa_stream_drop");
        library.bind(p.streamCork, "pa_stream_cork");
        library.bind(p.contextGetTileSize, "pa_context_get_tile_size");
        return p;
    }();
    // Set on every call, including successful ones, to whatever the library reports.
    error = library.error();
    return library.usable() ? &bound : nullptr;
}

namespace {
std::atomic<bool> gServerHangs{false};
} // namespace

void notePulseServerHangs(bool hangs) {
    // Atomic, so the opening thread and the thread asking sdlAudioWouldHang need no lock.
    gServerHangs = hangs;
}

bool sdlAudioWantsPulse() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // Only the exact name matches: "alsa" or "PulseAudio" give false, an unset or empty variable
    // true.
    return !driver || !*driver || std::strcmp(driver, "pulseaudio") == 0;
}

bool sdlAudioWouldHang() {
    return gServerHangs && sdlAudioWantsPulse();
}

const PulseLibrary& pulseLibrary() {
    std::string unused;
    // The reason is dropped, and a test replacement is returned just as get() would return it.
    return *PulseLibrary::get(unused);
}

} // namespace media::detail
