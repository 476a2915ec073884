// Saved stopwatch and timer sessions from the documents folder. Whatever reads as a model must save
// and read back, and from then on read back unchanged (an instant far from the archive's epoch may
// settle on its nearest double in the first save); everything the screens ask of it must answer.
#include <cstdlib>

#include "platform/foundation/KeyedArchive.h"
#include "tools/time/CStopWatch.h"
#include "tools/time/CTimer.h"

namespace {

template <class Model> foundation::KeyedArchive rewritten(const Model& model, const std::string& className) {
    foundation::KeyedArchiver coder(className);
    model.encodeWithCoder(coder);
    auto again = foundation::unarchive(coder.encodedData());
    if (!again)
        std::abort();
    return *again;
}

void exerciseStopWatch(const foundation::KeyedArchive& archive) {
    auto model = CStopWatch::createWithCoder(archive);
    if (!model)
        return;
    (void)CStopWatch::doubleToString(model->elapsedSeconds(), ":");
    (void)model->elapsedTimeByString();
    double value = 0;
    (void)model->lapMinIndexWithValue(&value);
    (void)model->lapMaxIndexWithValue(&value);
    (void)model->lapAverage();
    (void)model->lapSpan();
    model->pollMethod();
    auto saved = CStopWatch::createWithCoder(rewritten(*model, "CStopWatch"));
    if (!saved)
        std::abort();
    auto again = CStopWatch::createWithCoder(rewritten(*saved, "CStopWatch"));
    if (!again || again->state() != saved->state() || again->startTime() != saved->startTime() ||
        again->pauseTime() != saved->pauseTime() || again->lastLapTime() != saved->lastLapTime() ||
        again->getLapData() != saved->getLapData() || again->getSplitData() != saved->getSplitData())
        std::abort();
    model->preRelease();
    saved->preRelease();
    again->preRelease();
}

void exerciseTimer(const foundation::KeyedArchive& archive) {
    auto model = CTimer::createWithCoder(archive);
    if (!model)
        return;
    (void)CTimer::doubleToString(model->remainedSeconds());
    (void)model->elapsedTimeByString();
    model->pollMethod();
    auto saved = CTimer::createWithCoder(rewritten(*model, "CTimer"));
    if (!saved)
        std::abort();
    auto again = CTimer::createWithCoder(rewritten(*saved, "CTimer"));
    if (!again || again->state() != saved->state() || again->startTime() != saved->startTime() ||
        again->pauseTime() != saved->pauseTime() || again->timeInterval() != saved->timeInterval() ||
        again->isCountdownMode() != saved->isCountdownMode())
        std::abort();
    model->preRelease();
    saved->preRelease();
    again->preRelease();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto archive = foundation::unarchive(foundation::Data(data, data + size));
    if (!archive)
        return 0;
    exerciseStopWatch(*archive);
    exerciseTimer(*archive);
    return 0;
}
