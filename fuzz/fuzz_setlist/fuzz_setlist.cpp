// The metronome's setlist from the documents folder. Whatever reads as a record must write a record
// that reads back the same; everything the panels ask of the list must answer.
#include <cstdint>
#include <cstdlib>

#include "platform/foundation/PropertyList.h"
#include "tools/metronome/Setlist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    foundation::Data bytes(data, data + size);
    auto value = foundation::parsePropertyList(bytes);
    if (!value || value->kind() != foundation::Value::Kind::Array)
        return 0;
    Setlist list(value->arrayValue());
    for (std::size_t i = 0; i < list.size(); ++i) {
        (void)list.text(i);
        const auto entry = list.entry(i);
        if (!entry)
            continue;
        const auto again = SetlistEntry::parse(entry->record());
        if (!again || again->bpm != entry->bpm || again->meter != entry->meter ||
            again->subBeat != entry->subBeat || again->subdivision != entry->subdivision ||
            again->name != SetlistEntry::safeName(entry->name) || again->record() != entry->record())
            std::abort();
        if (list.indexOf(entry->bpm, entry->meter, entry->subBeat, entry->subdivision) > int(i))
            std::abort();
    }
    (void)list.defaultName();
    return 0;
}
