#pragma once
// A PulseAudio server that takes connections and never answers (a server that hangs), named to the
// client library through PULSE_SERVER while it lives; the variable is put back as it was after.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace testing_support {

class SilentPulseServer {
public:
    explicit SilentPulseServer(const std::string& path) {
        if (const char* server = std::getenv("PULSE_SERVER"))
            mSaved = server;
        mListener = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        mListening = mListener >= 0 && path.size() < sizeof address.sun_path;
        if (mListening) {
            std::strcpy(address.sun_path, path.c_str());
            mListening = bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                         listen(mListener, 4) == 0;
        }
        setenv("PULSE_SERVER", ("unix:" + path).c_str(), 1);
    }
    ~SilentPulseServer() {
        stop();
        mSaved ? setenv("PULSE_SERVER", mSaved->c_str(), 1) : unsetenv("PULSE_SERVER");
    }
    SilentPulseServer(const SilentPulseServer&) = delete;
    SilentPulseServer& operator=(const SilentPulseServer&) = delete;

    bool listening() const { return mListening; }
    // The server goes: connections it took end, new ones are refused.
    void stop() {
        if (mListener >= 0)
            close(mListener);
        mListener = -1;
    }

private:
    int mListener = -1;
    bool mListening = false;
    std::optional<std::string> mSaved;
};

} // namespace testing_support
