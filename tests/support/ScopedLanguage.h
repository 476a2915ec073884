#pragma once
// Clears the variables that name the user's language for one test and restores them after, so that
// a test sets exactly the ones it means.

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Localization.h"

namespace testing_support {

class ScopedLanguage {
public:
    ScopedLanguage() {
        for (const char* var : foundation::kLanguageVariables)
            if (const char* v = std::getenv(var))
                mSaved.emplace_back(var, v);
        clear();
    }
    ~ScopedLanguage() {
        clear();
        for (auto& [var, value] : mSaved)
            setenv(var.c_str(), value.c_str(), 1);
    }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
    static void clear() {
        for (const char* var : foundation::kLanguageVariables)
            unsetenv(var);
    }
    std::vector<std::pair<std::string, std::string>> mSaved;
};

} // namespace testing_support
