#include "platform/ui/Application.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/foundation/Log.h"
#include "platform/foundation/SharedInstance.h"

extern char** environ;

namespace ui {

namespace {
foundation::SharedInstance<Application> gShared{[] { return std::make_shared<Application>(); }};

// A scheme is letters, digits, '+', '-' and '.', starting with a letter, then ':'. Anything else
// (an option such as "--help", a bare path) is not handed on.
bool hasScheme(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    if (!std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}
} // namespace

bool UrlOpener::canOpenURL(const std::string& url) const {
    return hasScheme(url);
}

bool XdgUrlOpener::openURL(const std::string& url) {
    // The URL is one argument of xdg-open, never text for a shell.
    std::string program = "xdg-open";
    std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "metrova: cannot start xdg-open to open a link\n");
        return false;
    }
    // xdg-open may keep running as long as the program it started (a browser in a terminal): it is
    // waited for on a thread of its own, never by the screen.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0)
            if (errno != EINTR)
                return;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            foundation::logError("xdg-open did not open the link (status " +
                                 std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")");
    }).detach();
    return true;
}

Application& Application::shared() {
    return *gShared.get();
}

bool Application::launch(const foundation::Dictionary& options, bool inBackground) {
    if (mLaunched)
        return true;
    mLaunched = true;
    mState = inBackground ? ApplicationState::Background : ApplicationState::Inactive;
    return mDelegate ? mDelegate->didFinishLaunchingWithOptions(options) : true;
}

void Application::becomeActive() {
    if (mState == ApplicationState::Active || mTerminated)
        return;
    // From the background (a launch there, or a front end that only reports focus) the application
    // passes through the foreground first, so that its delegate resumes what it paused.
    if (mState == ApplicationState::Background)
        enterForeground();
    mState = ApplicationState::Active;
    if (mDelegate)
        mDelegate->didBecomeActive();
}

void Application::resignActive() {
    if (mState != ApplicationState::Active)
        return;
    mState = ApplicationState::Inactive;
    if (mDelegate)
        mDelegate->willResignActive();
}

void Application::enterBackground() {
    if (mState == ApplicationState::Background || mTerminated)
        return;
    resignActive();
    mState = ApplicationState::Background;
    if (mDelegate)
        mDelegate->didEnterBackground();
}

void Application::enterForeground() {
    if (mState != ApplicationState::Background)
        return;
    mState = ApplicationState::Inactive;
    if (mDelegate)
        mDelegate->willEnterForeground();
}

void Application::terminate() {
    if (mTerminated)
        return;
    mTerminated = true;
    if (mDelegate)
        mDelegate->willTerminate();
}

void Application::receiveLocalNotification(const foundation::Dictionary& userInfo) {
    if (mDelegate)
        mDelegate->didReceiveLocalNotification(userInfo);
}

bool Application::canOpenURL(const std::string& url) const {
    return mUrlOpener ? mUrlOpener->canOpenURL(url) : hasScheme(url);
}

bool Application::openURL(const std::string& url) {
    if (!canOpenURL(url))
        return false;
    if (!mUrlOpener)
        mUrlOpener = std::make_shared<XdgUrlOpener>();
    return mUrlOpener->openURL(url);
}

void Application::setIdleTimerDisabled(bool disabled) {
    mIdleTimerDisabled = disabled;
    if (mIdleTimerBackend)
        mIdleTimerBackend->setIdleTimerDisabled(disabled);
}

void Application::setIdleTimerBackend(std::shared_ptr<IdleTimerBackend> backend) {
    mIdleTimerBackend = std::move(backend);
    if (mIdleTimerBackend)
        mIdleTimerBackend->setIdleTimerDisabled(mIdleTimerDisabled);
}

} // namespace ui
