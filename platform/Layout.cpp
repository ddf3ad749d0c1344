/*
 * Turns the text of a stored layout into sections of typed settings and hands their values out by
 * kind. ParseLayout goes through the text line by line, opens a section at each bracketed header
 * and gives a setting to the section opened last; ParseValue picks the kind of a value from its
 * first character. A syntax error ends the parse at once, naming source and line. Each value keeps
 * its own line, so the As... readers and UnknownProperty, which run without the source's name, can
 * still say where a wrong setting stands.
 */
#include "platform/Layout.h"
#include "platform/Text.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/Exceptions.h"

namespace platform {
namespace {

[[noreturn]] void Fail(const std::string& source, int line, const std::string& what)
{
    throw ELayoutError("Layout " + source + ", line " + DecimalText(line) + ": " + what);
}

// Also removes the '\r' that a text with CRLF line ends leaves on each line. The casts are needed
// because std::isspace is undefined for a negative char, which a byte above 127 can be.
std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// A digit cannot come first, which keeps names apart from numbers; dots are allowed later on, for
// settings such as Font.Name.
bool IsName(const std::string& s)
{
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_'))
        return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'))
            return false;
    return true;
}

LayoutValue ParseValue(const std::string& raw, const std::string& source, int line)
{
    LayoutValue v;
    v.line = line;
    if (raw.empty())
        Fail(source, line, "a value is missing");
    if (raw.front() == '"') {
        v.kind = LayoutValue::Kind::Text;
        size_t i = 1;
        for (;;) {
            if (i >= raw.size())
                Fail(source, line, "a text is not closed");
            // A doubled quote stands for one: "a""b" reads as a"b. A single one ends the text and
            // leaves i standing on it.
            if (raw[i] == '"') {
                if (i + 1 < raw.size() && raw[i + 1] == '"') {
                    v.text += '"';
                    i += 2;
                    continue;
                }
                break;
            }
            v.text += raw[i++];
        }
        if (i + 1 != raw.size())
            Fail(source, line, "unexpected characters after a text");
        return v;
    }
    if (raw.front() == '[') {
        v.kind = LayoutValue::Kind::Set;
        if (raw.back() != ']')
            Fail(source, line, "a set is not closed");
        const std::string inside = raw.substr(1, raw.size() - 2);
        // Handled here because the loop below would take the nothing in [] for an item and refuse
        // it. For the same reason [a,] and [a,,b] fail.
        if (Trim(inside).empty())
            return v;
        for (size_t start = 0;;) {
            const size_t comma = inside.find(',', start);
            const std::string item = Trim(inside.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (!IsName(item))
                Fail(source, line, "a set holds something that is not a name");
            v.items.push_back(item);
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        return v;
    }
    if (raw.front() == '-' || std::isdigit(static_cast<unsigned char>(raw.front()))) {
        v.kind = LayoutValue::Kind::Number;
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it, so an older error would fail a good
        // number. The end pointer catches the rest: 12px stops at the p, and a lone - reads
        // nothing.
        errno = 0;
        v.number = std::strtol(raw.c_str(), &end, 10);
        if (errno != 0 || end != raw.c_str() + raw.size())
            Fail(source, line, "\"" + raw + "\" is not a number");
        return v;
    }
    if (!IsName(raw))
        Fail(source, line, "\"" + raw + "\" is not a value");
    v.kind = LayoutValue::Kind::Name;
    v.text = raw;
    return v;
}

[[noreturn]] void WrongKind(const LayoutValue& v, const char* wanted)
{
    throw ELayoutError("Layout line " + DecimalText(v.line) + ": " + wanted + " expected");
}

} // namespace

long LayoutValue::AsNumber() const
{
    if (kind != Kind::Number)
        WrongKind(*this, "a number");
    return number;
}

const std::string& LayoutValue::AsText() const
{
    if (kind != Kind::Text)
        WrongKind(*this, "a text");
    return text;
}

const std::string& LayoutValue::AsName() const
{
    if (kind != Kind::Name)
        WrongKind(*this, "a name");
    return text;
}

bool LayoutValue::AsBool() const
{
    // Only the bare lower-case words count; "true" in quotes is a Text and fails.
    if (kind == Kind::Name && text == "true")
        return true;
    if (kind == Kind::Name && text == "false")
        return false;
    WrongKind(*this, "true or false");
}

const std::vector<std::string>& LayoutValue::AsSet() const
{
    if (kind != Kind::Set)
        WrongKind(*this, "a set");
    return items;
}

std::vector<LayoutSection> ParseLayout(const std::string& text, const std::string& source)
{
    std::vector<LayoutSection> sections;
    int line = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string s = Trim(text.substr(start, end - start));
        // Moved on before the checks, so that each continue below goes to the next line.
        start = end + 1;
        ++line;
        if (s.empty() || s[0] == '#')
            continue;
        if (s.front() == '[') {
            const size_t colon = s.find(':');
            if (s.back() != ']' || colon == std::string::npos)
                Fail(source, line, "a section reads [Name: TClass]");
            LayoutSection section;
            // In [OKButton: TButton] the colon is at 9 of 19 characters: the name is the 8
            // characters from 1, the class the 8 from 10, less the space.
            section.name = Trim(s.substr(1, colon - 1));
            section.className = Trim(s.substr(colon + 1, s.size() - colon - 2));
            section.line = line;
            if (!IsName(section.name) || !IsName(section.className))
                Fail(source, line, "a section reads [Name: TClass]");
            for (const auto& other : sections)
                if (other.name == section.name)
                    Fail(source, line, "\"" + section.name + "\" is there twice");
            sections.push_back(std::move(section));
            continue;
        }
        // The first = divides the line, so a text value may contain more of them.
        const size_t eq = s.find('=');
        if (eq == std::string::npos)
            Fail(source, line, "a setting reads Name = value");
        if (sections.empty())
            Fail(source, line, "a setting comes before the first section");
        LayoutProperty p;
        p.name = Trim(s.substr(0, eq));
        if (!IsName(p.name))
            Fail(source, line, "\"" + p.name + "\" is not a setting's name");
        p.value = ParseValue(Trim(s.substr(eq + 1)), source, line);
        sections.back().properties.push_back(std::move(p));
    }
    // Blank lines and comments alone end here too.
    if (sections.empty())
        Fail(source, line, "the layout is empty");
    return sections;
}

void UnknownProperty(const LayoutProperty& p)
{
    throw ELayoutError("Layout line " + DecimalText(p.value.line) + ": unknown setting \"" + p.name + "\"");
}

} // namespace platform
