#pragma once
// Text shown to the user is looked up by its English wording; a missing entry shows the key itself.

#include <string>
#include <vector>

namespace foundation {

// The environment variables that name the user's language, in the order they are read: the list of
// preferred languages, then the locale in force.
inline constexpr const char* kLanguageVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// The values of those variables; an unset variable is null.
struct LanguageEnvironment {
    const char* language = nullptr;   // LANGUAGE: "pt_BR:en"
    const char* lcAll = nullptr;      // LC_ALL
    const char* lcMessages = nullptr; // LC_MESSAGES
    const char* lang = nullptr;       // LANG: "de_DE.UTF-8@euro"
    // The values in the process's environment now.
    static LanguageEnvironment current();
};

// The user's languages in order of preference, as language tags ("pt-BR"): the list in LANGUAGE,
// then the locale in force (LC_ALL, else LC_MESSAGES, else LANG). Encodings and modifiers are
// dropped; "C", "POSIX" and empty entries name no language.
std::vector<std::string> preferredLanguages(const LanguageEnvironment& environment);
std::vector<std::string> preferredLanguages();
// The language of a tag without its region or script: "pt" for "pt-BR".
std::string primaryLanguage(const std::string& tag);

// Loads the table "strings/<language>.plist" of the bundle for the first preferred language that
// has one, falling back to English.
void loadLocalization();
// Replaces the table (tests, or a language chosen by the user).
void setLocalizationTable(const std::string& plistPath);
std::string localizedString(const std::string& key);

} // namespace foundation
