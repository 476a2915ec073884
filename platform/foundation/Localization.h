#pragma once
// Text shown to the user is looked up by its English wording; a missing entry shows the key itself.

#include <string>

namespace foundation {

// Loads the table "strings/<language>.plist" of the bundle for the user's language (from
// LANGUAGE, LC_ALL, LC_MESSAGES, LANG), falling back to English.
void loadLocalization();
// Replaces the table (tests, or a language chosen by the user).
void setLocalizationTable(const std::string& plistPath);
std::string localizedString(const std::string& key);

} // namespace foundation
