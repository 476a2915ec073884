#pragma once
// The PulseAudio client library, opened when the first stream needs it: a run that never plays a beat
// nor hears the microphone through a server never loads it. Both the beat output and the capture use
// it.

#include <pulse/pulseaudio.h>

#include <string>

namespace media::detail {

struct PulseLibrary {
    decltype(&::pa_threaded_mainloop_new) mainloopNew;
    decltype(&::pa_threaded_mainloop_free) mainloopFree;
    decltype(&::pa_threaded_mainloop_start) mainloopStart;
    decltype(&::pa_threaded_mainloop_stop) mainloopStop;
    decltype(&::pa_threaded_mainloop_lock) mainloopLock;
    decltype(&::pa_threaded_mainloop_unlock) mainloopUnlock;
    decltype(&::pa_threaded_mainloop_wait) mainloopWait;
    decltype(&::pa_threaded_mainloop_signal) mainloopSignal;
    decltype(&::pa_threaded_mainloop_get_api) mainloopApi;
    decltype(&::pa_context_new) contextNew;
    decltype(&::pa_context_connect) contextConnect;
    decltype(&::pa_context_disconnect) contextDisconnect;
    decltype(&::pa_context_unref) contextUnref;
    decltype(&::pa_context_get_state) contextState;
    decltype(&::pa_context_set_state_callback) contextSetStateCallback;
    decltype(&::pa_context_errno) contextErrno;
    decltype(&::pa_strerror) strerror;
    decltype(&::pa_stream_new) streamNew;
    decltype(&::pa_stream_connect_playback) streamConnectPlayback;
    decltype(&::pa_stream_disconnect) streamDisconnect;
    decltype(&::pa_stream_unref) streamUnref;
    decltype(&::pa_stream_get_state) streamState;
    decltype(&::pa_stream_set_state_callback) streamSetStateCallback;
    decltype(&::pa_stream_set_write_callback) streamSetWriteCallback;
    decltype(&::pa_stream_write) streamWrite;
    decltype(&::pa_stream_update_timing_info) streamUpdateTimingInfo;
    decltype(&::pa_stream_get_timing_info) streamTimingInfo;
    decltype(&::pa_operation_get_state) operationState;
    decltype(&::pa_operation_unref) operationUnref;
    decltype(&::pa_stream_connect_record) streamConnectRecord;
    decltype(&::pa_stream_peek) streamPeek;
    decltype(&::pa_stream_drop) streamDrop;
    decltype(&::pa_stream_cork) streamCork;
    decltype(&::pa_context_get_tile_size) contextGetTileSize;

    // Null, with the reason in error, when the library or one of its functions is missing.
    static const PulseLibrary* get(std::string& error);
    // Tests put a fake server's functions in place of the library's; null brings the library back.
    static void setReplacement(const PulseLibrary* replacement);
};

// Only ever called once get() succeeded.
const PulseLibrary& pulseLibrary();

// How long opening a stream waits for the server to answer: a server that takes the connection and
// hangs is otherwise waited for the client library's half a minute.
constexpr double kPulseAnswerSeconds = 2.0;
inline constexpr char kPulseDoesNotAnswer[] = "the PulseAudio server does not answer";

// What the last opening of a stream found: a server that took the connection and did not answer in
// time (a server that hangs), or one that answered or was not there. Any thread.
void notePulseServerHangs(bool hangs);
// Whether SDL's audio would go to a server found hanging: SDL's pulseaudio driver waits on it for the
// client library's half a minute on the caller's thread, so SDL's audio is not opened then.
bool sdlAudioWouldHang();
// Whether SDL's audio goes through PulseAudio: no driver named, or that one.
bool sdlAudioWantsPulse();

} // namespace media::detail
