#include "StandInLog.h"

#include "Paths.h"

#include <charconv>

namespace e2e {

std::string StandInEvent::field(const std::string& key) const
{
    auto found = fields.find(key);
    return found == fields.end() ? std::string() : found->second;
}

StandInEvent parseStandInLine(std::string_view line)
{
    StandInEvent event;
    event.line = std::string(line);
    // Cuts the next word off the front of line, which is empty after the last one.
    auto next = [&line]() {
        auto end = line.find(' ');
        std::string_view word = line.substr(0, end);
        line = end == std::string_view::npos ? std::string_view() : line.substr(end + 1);
        return word;
    };
    std::string_view stamp = next();
    std::from_chars(stamp.data(), stamp.data() + stamp.size(), event.ms);
    event.name = std::string(next());
    while (!line.empty()) {
        // Data may contain spaces, so it is taken whole before any splitting: in "12 poke item=x
        // data=a b" the field is "a b".
        if (line.substr(0, 5) == "data=") {
            event.fields["data"] = std::string(line.substr(5));
            break;
        }
        std::string_view word = next();
        auto eq = word.find('=');
        if (eq != std::string_view::npos)
            event.fields[std::string(word.substr(0, eq))] = std::string(word.substr(eq + 1));
    }
    return event;
}

std::vector<StandInEvent> readStandInLog(const std::string& path)
{
    const std::string text = readFile(path);
    std::vector<StandInEvent> events;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        // The view points into text, but the parser copies what it keeps, so the events outlive
        // it.
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty())
            events.push_back(parseStandInLine(line));
    }
    return events;
}

std::string unescapeData(std::string_view escaped)
{
    std::string out;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        char c = escaped[i];
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 >= escaped.size()) {
            out += c;
            continue;
        }
        char kind = escaped[++i];
        if (kind == '0') {
            out += '\0';
        } else if (kind == 'x' && i + 2 < escaped.size()) {
            unsigned value = 0;
            // For \x41 the index is on the x, so the digits are the next two characters; moving on
            // by 2 leaves it on the last digit for the loop to step past.
            std::from_chars(escaped.data() + i + 1, escaped.data() + i + 3, value, 16);
            out += static_cast<char>(value);
            i += 2;
        } else {
            out += kind; // "\\"
        }
    }
    return out;
}

std::string LoggedConversation::shape() const
{
    std::string out;
    for (const auto& e : events) {
        if (!out.empty())
            out += ' ';
        out += e.name;
    }
    return out;
}

std::vector<LoggedConversation> conversations(const std::vector<StandInEvent>& run)
{
    std::vector<LoggedConversation> found;
    // Holds indexes, not pointers, because adding to found may move its elements.
    std::map<std::string, std::size_t> open; // conv number -> index in found
    std::string lastConv;
    for (const auto& e : run) {
        const std::string conv = e.field("conv");
        if (conv.empty())
            continue;
        if (e.name == "connect") {
            // A number used again after its disconnect starts a new conversation here.
            open[conv] = found.size();
            found.push_back({});
        }
        auto at = open.find(conv);
        if (at == open.end())
            continue; // a conversation the stand-in never saw open
        LoggedConversation& c = found[at->second];
        // With connect 1, connect 2, poke 1, the poke marks conversation 1 as interleaved;
        // conversation 2 is marked only if it has another line after that. A conversation's first
        // line never marks it.
        if (!c.events.empty() && lastConv != conv)
            c.interleaved = true;
        c.events.push_back(e);
        lastConv = conv;
        if (e.name == "disconnect")
            open.erase(at);
    }
    return found;
}

} // namespace e2e
