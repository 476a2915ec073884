#pragma once
// The saved-session fields the stopwatch and timer models share: instants, lists of seconds and the
// run state, written as archive values and read back strictly. A value of the wrong kind, a number
// that is not finite or a state that does not exist clears `sound`: such a file is not one this
// application wrote, and the model treats it as no session at all.

#include "tools/time/RunState.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TimeModelCoding {

foundation::Value dateValue(const std::optional<foundation::Date>& date);
foundation::Value secondsValue(const std::vector<double>& seconds);

// Absent keys give none, an empty list, state 0 (running), 0 and NO, as the models were written.
std::optional<foundation::Date> decodeDate(const foundation::Dictionary& fields, std::string_view key,
                                           bool& sound);
std::vector<double> decodeSeconds(const foundation::Dictionary& fields, std::string_view key, bool& sound);
RunState decodeRunState(const foundation::Dictionary& fields, std::string_view key, bool& sound);
double decodeDouble(const foundation::Dictionary& fields, std::string_view key, bool& sound);
bool decodeBool(const foundation::Dictionary& fields, std::string_view key, bool& sound);

// Reads a saved model; nullptr when there is none. A file that is there but cannot be used is
// named on standard error and left in place: the next save replaces it.
template <class Model> std::shared_ptr<Model> loadModel(const std::string& path, const char* what) {
    foundation::ReadFailure failure;
    auto archive = foundation::unarchiveFile(path, &failure);
    if (!archive) {
        if (failure.kind != foundation::ReadFailure::Kind::Missing)
            foundation::logError(std::string("The saved ") + what + " in " +
                                 foundation::quotedForMessage(path) + " " + failure.reason +
                                 "; starting afresh.");
        return nullptr;
    }
    auto model = Model::createWithCoder(*archive);
    if (!model)
        foundation::logError(std::string("The saved ") + what + " in " + foundation::quotedForMessage(path) +
                             " holds values it cannot have; starting afresh.");
    return model;
}

} // namespace TimeModelCoding
