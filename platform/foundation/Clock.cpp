/*
 * RealClock reads the machine's steady and system clocks, and VirtualClock's atomic time only ever
 * moves forward.
 */
#include "platform/foundation/Clock.h"

#include <chrono>

namespace foundation {

double RealClock::now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double RealClock::wallTime() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void VirtualClock::advanceTo(double t) {
    double cur = mNow.load();
    // If another thread changed the time, this retries with the fresher value, so racing calls
    // keep the largest target.
    while (t > cur && !mNow.compare_exchange_weak(cur, t)) {
    }
}

} // namespace foundation
