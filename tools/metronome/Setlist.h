#pragma once
// The metronome's setlist: named records of tempo, time signature and subdivision, kept in the
// documents folder as "metro_dat_2.3.0.plist", a property-list array of strings "name-bpm-meter-
// subBeat-subdivision". The file is outside input: only a string that splits into exactly five valid
// pieces is a record that can be loaded; anything else stays in the list as it was (so that a save
// writes it back unchanged) and is shown as invalid. A name never holds the separator, so that every
// record written splits into exactly five pieces.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

struct SetlistEntry {
    std::string name;
    int bpm = 120;
    int meter = 3;
    int subBeat = 4;
    int subdivision = 1;

    // The record of a string, or nothing unless it splits into exactly five pieces, a name and four
    // integers within what the metronome plays.
    static std::optional<SetlistEntry> parse(const std::string& record);
    // The record's text ("%@-%d-%@-%@-%@"), the name made safe first.
    std::string record() const;
    // A name as it can be stored: the separator replaced by a blank, at most kLongestName bytes.
    static std::string safeName(const std::string& name);
    static constexpr std::size_t kLongestName = 31;
    static constexpr char kSeparator = '-';
};

class Setlist {
public:
    // The list a metronome screen works on, read from its file when the screen is set up (load) and
    // dropped with the screen (release).
    static std::shared_ptr<Setlist> presetList();
    static std::shared_ptr<Setlist> load();
    static void release();

    static std::string path();
    // The three records a new list starts with.
    static std::vector<std::string> defaultRecords();

    // Reads a file: its records, or nothing when it is missing or is not an array.
    static std::optional<foundation::Array> readFile(const std::string& path, bool* existed = nullptr);

    explicit Setlist(foundation::Array records) : mRecords(std::move(records)) {}

    std::size_t size() const { return mRecords.size(); }
    bool empty() const { return mRecords.empty(); }
    // The record at an index, if it is a valid one.
    std::optional<SetlistEntry> entry(std::size_t index) const;
    // The stored text of a record ("" when it is not a string).
    std::string text(std::size_t index) const;
    // The first valid record equal in tempo, meter, note value and subdivision; -1 for none.
    int indexOf(int bpm, int meter, int subBeat, int subdivision) const;
    // "Song N" for the next record.
    std::string defaultName() const;

    // Appends a record and writes the file; false, with the list still holding it, when the file could
    // not be written.
    bool append(const SetlistEntry& entry);
    bool remove(std::size_t index);
    // Writes the list whole and atomically; false when it could not, or when the file on disk could not
    // be read nor moved aside (it is then never written over).
    bool save() const;

private:
    foundation::Array mRecords;
    bool mFileKeptUnread = false;
};
