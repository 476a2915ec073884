/*
 * Loads, checks and stores the metronome setlist. Records are kept as raw property-list values, so
 * a string that is not a valid record survives a save untouched; each one is parsed into a
 * SetlistEntry only when asked for. load fills the shared list in sPresetList from the file, or
 * from the default records, moving an unreadable file aside first. append and remove edit the
 * array and write it all back through save. save writes nothing once mFileKeptUnread is set, which
 * load does when a bad file could be neither read nor moved.
 */
#include "tools/metronome/Setlist.h"

#include <cstdlib>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"

namespace {

// The single list that presetList hands out; load replaces it and release empties it.
std::shared_ptr<Setlist> sPresetList;

// Every separator ends a piece, so n separators give n+1 pieces, empty ones included: "a--b" gives
// "a", "", "b", and "" gives one empty piece. parse counts on this to reject any string with an
// extra separator.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return pieces;
        start = at + 1;
    }
}

// A whole decimal number and nothing else, within lo and hi.
std::optional<int> integerIn(const std::string& text, int lo, int hi) {
    // Nine digits at most keeps atoi within int range (999999999 fits), so the value is whole
    // before the range check; empty text is refused.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    // Signs, blanks and points all fail here, so "+90", " 90" and "90.0" are not numbers.
    for (char c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    const int value = std::atoi(text.c_str());
    if (value < lo || value > hi)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<SetlistEntry> SetlistEntry::parse(const std::string& record) {
    const auto pieces = split(record, kSeparator);
    if (pieces.size() != 5)
        return std::nullopt;
    // For "Song 2-120-6-8-2": 120 lies in 40..208, 6 in 1..13, 8 is a note value allowed below and
    // 2 lies in 1..4, so it parses.
    const auto bpm = integerIn(pieces[1], 40, 208);
    const auto meter = integerIn(pieces[2], 1, 13);
    const auto subBeat = integerIn(pieces[3], 2, 8);
    const auto subdivision = integerIn(pieces[4], 1, 4);
    // subBeat passes its 2..8 range first, then only the values 2, 4 and 8 are kept.
    if (!bpm || !meter || !subBeat || !subdivision || (*subBeat != 2 && *subBeat != 4 && *subBeat != 8))
        return std::nullopt;
    return SetlistEntry{pieces[0], *bpm, *meter, *subBeat, *subdivision};
}

std::string SetlistEntry::safeName(const std::string& name) {
    std::string safe = name;
    // Tabs and line breaks become blanks as well as the separator, so a name stays on one line.
    for (char& c : safe)
        if (c == kSeparator || c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    // The cut may land inside a UTF-8 character. Trailing continuation bytes (10xxxxxx) are
    // dropped, then the lead byte, so the name ends on a whole character. Example: 30 ASCII bytes
    // and then a two-byte character resize to 31, leaving a lone lead byte, which is popped to
    // give 30.
    if (safe.size() > kLongestName) {
        safe.resize(kLongestName);
        // Not cut inside a character of several bytes.
        while (!safe.empty() && (static_cast<unsigned char>(safe.back()) & 0xC0) == 0x80)
            safe.pop_back();
        if (!safe.empty() && (static_cast<unsigned char>(safe.back()) & 0x80))
            safe.pop_back();
    }
    return safe;
}

std::string SetlistEntry::record() const {
    // The name is made safe here, so the record written always splits back into five pieces.
    return safeName(name) + kSeparator + std::to_string(bpm) + kSeparator + std::to_string(meter) + kSeparator +
           std::to_string(subBeat) + kSeparator + std::to_string(subdivision);
}

std::shared_ptr<Setlist> Setlist::presetList() {
    return sPresetList;
}

void Setlist::release() {
    sPresetList.reset();
}

std::string Setlist::path() {
    return foundation::Paths::documents() + "/metro_dat_2.3.0.plist";
}

std::vector<std::string> Setlist::defaultRecords() {
    return {"Song 1-60-3-4-1", "Song 2-120-6-8-2", "Song 3-90-1-2-3"};
}

std::optional<foundation::Array> Setlist::readFile(const std::string& path, bool* existed) {
    foundation::ReadFailure failure{};
    // existed is read after the read attempt, so a file that is there but unreadable reports true
    // and a missing one false.
    auto value = foundation::readPropertyList(path, &failure);
    if (existed)
        *existed = foundation::fileExists(path);
    // A top-level value other than an array counts as unreadable, like a missing file.
    if (!value || value->kind() != foundation::Value::Kind::Array)
        return std::nullopt;
    return value->arrayValue();
}

std::shared_ptr<Setlist> Setlist::load() {
    const std::string file = path();
    bool existed = false;
    // A readable array is taken whole, whatever its strings hold; bad records stay, and entry
    // reports them as nothing.
    if (auto records = readFile(file, &existed)) {
        sPresetList = std::make_shared<Setlist>(std::move(*records));
        return sPresetList;
    }
    foundation::Array records;
    for (const auto& r : defaultRecords())
        records.emplace_back(r);
    sPresetList = std::make_shared<Setlist>(std::move(records));
    // A file that is there but is no setlist is kept beside, never written over with the defaults.
    bool mayWrite = !existed;
    if (existed) {
        std::string error;
        const double now = foundation::RunLoop::main().clock().wallTime();
        // moveAside is given the wall time and returns the new path, or nothing with error filled
        // in.
        if (auto moved = foundation::moveAside(file, now, error)) {
            foundation::logError("the setlist " + file + " is no list of records; it was moved to " + *moved +
                                 " and the setlist starts afresh");
            mayWrite = true;
        } else {
            foundation::logError("the setlist " + file + " is no list of records and cannot be moved aside (" +
                                 error + "); the setlist starts afresh and is not saved over it");
        }
    }
    // True only when the file existed and could not be moved. From then on every save returns
    // false and the file on disk is left as it was.
    sPresetList->mFileKeptUnread = !mayWrite;
    if (mayWrite)
        sPresetList->save();
    return sPresetList;
}

std::optional<SetlistEntry> Setlist::entry(std::size_t index) const {
    // A value that is not a string gives nothing, the same as a string that does not parse.
    if (index >= mRecords.size() || mRecords[index].kind() != foundation::Value::Kind::String)
        return std::nullopt;
    return SetlistEntry::parse(mRecords[index].stringValue());
}

std::string Setlist::text(std::size_t index) const {
    if (index >= mRecords.size() || mRecords[index].kind() != foundation::Value::Kind::String)
        return {};
    return mRecords[index].stringValue();
}

// A linear scan that skips invalid records and ignores names; the first match wins.
int Setlist::indexOf(int bpm, int meter, int subBeat, int subdivision) const {
    for (std::size_t i = 0; i < mRecords.size(); ++i) {
        const auto e = entry(i);
        if (e && e->bpm == bpm && e->meter == meter && e->subBeat == subBeat && e->subdivision == subdivision)
            return int(i);
    }
    return -1;
}

std::string Setlist::defaultName() const {
    // Counts every record, valid or not: with three records the next name is "Song 4". It is not
    // checked against the names already in the list.
    return "Song " + std::to_string(mRecords.size() + 1);
}

bool Setlist::append(const SetlistEntry& entry) {
    // The record stays in memory even when the write fails.
    mRecords.emplace_back(entry.record());
    return save();
}

bool Setlist::remove(std::size_t index) {
    // An index out of range changes nothing and writes nothing.
    if (index >= mRecords.size())
        return false;
    mRecords.erase(mRecords.begin() + std::ptrdiff_t(index));
    return save();
}

bool Setlist::save() const {
    if (mFileKeptUnread)
        return false;
    // The whole array is written each time, bad records included.
    return foundation::writePropertyList(path(), foundation::Value(mRecords));
}
