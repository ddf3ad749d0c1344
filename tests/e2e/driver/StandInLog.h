#pragma once
// The stand-in's log: one event per line, "<ms> <event> key=value ...", where the data field
// of a poke comes last and runs to the end of the line.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

struct StandInEvent {
    std::int64_t ms = 0;     // since 1970, as epochMs()
    std::string name;        // start, connect, poke, request, disconnect, ...
    std::map<std::string, std::string> fields; // as written (data still escaped)
    std::string line;

    // The value of a field, or "" when the line has none.
    std::string field(const std::string& key) const;
};

StandInEvent parseStandInLine(std::string_view line);
// Every complete line of the file; an unfinished last line is left for the next read.
std::vector<StandInEvent> readStandInLog(const std::string& path);
// The bytes behind the log's escapes (\0, \\, \xHH).
std::string unescapeData(std::string_view escaped);

// One conversation as the log tells it, from its connect line on.
struct LoggedConversation {
    std::vector<StandInEvent> events; // connect first; disconnect last once it is over
    bool interleaved = false;         // another conversation's line came between its lines

    bool over() const { return !events.empty() && events.back().name == "disconnect"; }
    // The names of its events in order, e.g. "connect poke request disconnect".
    std::string shape() const;
    std::int64_t openedMs() const { return events.empty() ? 0 : events.front().ms; }
};

// The conversations of one run of the stand-in, in the order they opened.
std::vector<LoggedConversation> conversations(const std::vector<StandInEvent>& run);

} // namespace e2e
