/*
 * Wraps the Windows file calls a test run needs, most of them reporting failure as a DriverError
 * with the system's error text. TempFolder builds on the helpers: its constructor claims a new
 * folder and its destructor empties and removes it. Reading and removing are lenient and report
 * nothing.
 */
#include "Paths.h"

#include "Errors.h"

#include <windows.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace e2e {
namespace {

// Owns a search handle from FindFirstFile, which must be closed with FindClose and signals failure
// with INVALID_HANDLE_VALUE, not null.
class FindHandle {
public:
    explicit FindHandle(HANDLE h) : h_(h) {}
    ~FindHandle()
    {
        if (h_ != INVALID_HANDLE_VALUE)
            FindClose(h_);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

} // namespace

std::string windowsPath(const std::string& path)
{
    std::string out = path;
    for (char& c : out)
        if (c == '/')
            c = '\\';
    // The drive goes on after the slashes are turned: "/tmp/a" becomes "\tmp\a", then "Z:\tmp\a".
    if (!path.empty() && path[0] == '/')
        out = "Z:" + out;
    return out;
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/')
        return folder + name;
    return folder + "\\" + name;
}

std::string programFolder()
{
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string folder = exe;
    return folder.erase(folder.find_last_of('\\'));
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void makeDirectories(const std::string& path)
{
    std::string p = windowsPath(path);
    // Starting at index 3 skips the root of a drive path. For "Z:\a\b" the first match is at 4,
    // giving "Z:\a"; the next search finds nothing, so the whole path is created last. Folders
    // that exist already are passed over.
    for (std::size_t at = p.find('\\', 3); ; at = p.find('\\', at + 1)) {
        std::string part = at == std::string::npos ? p : p.substr(0, at);
        if (!part.empty() && !CreateDirectoryA(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            throw DriverError(lastErrorText("creating folder " + part));
        if (at == std::string::npos)
            break;
    }
}

void copyFile(const std::string& from, const std::string& to)
{
    if (!CopyFileA(from.c_str(), to.c_str(), FALSE))
        throw DriverError(lastErrorText("copying " + from + " to " + to));
}

void removeFile(const std::string& path)
{
    DeleteFileA(path.c_str());
}

TempFolder::TempFolder(const std::string& prefix)
{
    char base[MAX_PATH + 1];
    DWORD length = GetTempPathA(MAX_PATH + 1, base);
    if (length == 0 || length > MAX_PATH)
        throw DriverError(lastErrorText("GetTempPath"));
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = joinPath(base, prefix + "-" + std::to_string(GetCurrentProcessId()) + "-" +
                                                   std::to_string(GetTickCount64() % 100000 + attempt));
        // Creating the folder is itself the test for a free name, so two runs cannot both claim
        // one. A taken name leads to the next number; any other error would only repeat, so it
        // throws at once.
        if (CreateDirectoryA(candidate.c_str(), nullptr)) {
            path_ = candidate;
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            throw DriverError(lastErrorText("creating folder " + candidate));
    }
    throw DriverError("no free name for a temporary folder");
}

TempFolder::~TempFolder()
{
    // Only files are ever put here.
    std::vector<std::string> names;
    {
        // The names are gathered first and the search is closed at the end of this block, because
        // an open search handle would keep the folder in use when it is to be removed.
        WIN32_FIND_DATAA found;
        FindHandle search(FindFirstFileA(joinPath(path_, "*").c_str(), &found));
        if (search.get() != INVALID_HANDLE_VALUE) {
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    names.push_back(found.cFileName);
            } while (FindNextFileA(search.get(), &found));
        }
    }
    for (const auto& name : names)
        DeleteFileA(joinPath(path_, name).c_str());
    RemoveDirectoryA(path_.c_str());
}

} // namespace e2e
