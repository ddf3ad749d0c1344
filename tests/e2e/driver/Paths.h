#pragma once
// Files and folders for a test run.
#include <string>

namespace e2e {

// A path as Windows programs take it: a Unix path (from the build, under Wine) becomes a
// path on drive Z:, which Wine maps to the Unix root; a Windows path stays as it is.
std::string windowsPath(const std::string& path);
std::string joinPath(const std::string& folder, const std::string& name);
// The folder of the running program's exe (no trailing backslash).
std::string programFolder();
// The whole file, as it is; empty when it cannot be read.
std::string readFile(const std::string& path);
// Creates the folder and any missing parents; throws DriverError.
void makeDirectories(const std::string& path);
// Copies a file, replacing the target; throws DriverError.
void copyFile(const std::string& from, const std::string& to);
void removeFile(const std::string& path);

// A fresh, empty folder under the system's temporary folder; removed with what was put in it.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace e2e
