/*
 * Turns a layout text of bracketed headings and key=value lines into a map of controls by name. A
 * heading selects the entry that the lines after it fill, until the next heading.
 */
#include "LayoutFile.h"

#include <fstream>

#include "tests/e2e/driver/Errors.h"

namespace e2e {
namespace {

std::string trimmed(const std::string& s)
{
    auto first = s.find_first_not_of(" \t\r");
    auto last = s.find_last_not_of(" \t\r");
    // A blank string has no first character to keep, and substr would throw on npos.
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

} // namespace

std::map<std::string, StoredControl> readLayout(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw DriverError("cannot read " + path);
    std::map<std::string, StoredControl> controls;
    StoredControl* current = nullptr;
    for (std::string line; std::getline(in, line);) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            const auto colon = line.find(':');
            // The name ends at the colon, or else at the closing bracket: "[OK: x]" has its colon
            // at 3 and "[OK]" has size 4, so both take 2 characters from index 1. A repeated name
            // reuses its entry.
            current = &controls[trimmed(line.substr(1, colon == std::string::npos ? line.size() - 2 : colon - 1))];
            continue;
        }
        // Splitting at the first equals sign lets a caption contain others.
        const auto eq = line.find('=');
        if (!current || eq == std::string::npos)
            continue;
        const std::string key = trimmed(line.substr(0, eq));
        const std::string value = trimmed(line.substr(eq + 1));
        if (key == "Left")
            current->bounds.left = std::stoi(value);
        else if (key == "Top")
            current->bounds.top = std::stoi(value);
        else if (key == "Width")
            current->bounds.width = std::stoi(value);
        else if (key == "Height")
            current->bounds.height = std::stoi(value);
        else if (key == "Caption" && value.size() >= 2 && value.front() == '"' && value.back() == '"')
            current->caption = value.substr(1, value.size() - 2);
    }
    return controls;
}

} // namespace e2e
