// Which server a failed link starts, and in which folder it begins, as on the system the test
// links (OldSystem.h): a vivarium.exe beside the program is started, one only in the folder
// the program was started from is not. Wine honours NoDefaultCurrentDirectoryInExePath
// whatever system the test links, so the search alone would not show what 2000 and XP do:
// the folder the started server begins in is the current folder at the time of the call.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "OldSystem.h"
#include "platform/Ddeml.h"
#include "platform/ShowCommands.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Win32Ddeml.h"
#include "tests/e2e/driver/Paths.h"
#include "tests/e2e/driver/Text.h"

namespace {

const char* const kCommand = "Vivarium Macro"; // as a failed link asks for the server

std::string currentFolder()
{
    char folder[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, folder);
    return folder;
}

bool sameFolder(std::string a, std::string b)
{
    while (a.size() > 3 && a.back() == '\\')
        a.pop_back();
    while (b.size() > 3 && b.back() == '\\')
        b.pop_back();
    return e2e::equalsIgnoringCase(a, b);
}

// The probe program copied under the server's file name; removed again after.
class Planted {
public:
    explicit Planted(const std::string& folder) : path_(e2e::joinPath(folder, "vivarium.exe"))
    {
        e2e::copyFile(e2e::joinPath(e2e::programFolder(), "nw_start_probe.exe"), path_);
    }
    ~Planted()
    {
        // The probe may still be ending.
        for (int i = 0; i < 100 && !::DeleteFileA(path_.c_str()); ++i) {
            if (::GetFileAttributesA(path_.c_str()) == INVALID_FILE_ATTRIBUTES)
                break;
            ::Sleep(100);
        }
    }
    Planted(const Planted&) = delete;
    Planted& operator=(const Planted&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class OldSystemServerStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        e2e::removeFile(e2e::joinPath(e2e::programFolder(), "vivarium.exe")); // left by a run cut short
        log_ = e2e::joinPath(start_.path(), "started.txt");
        ::SetEnvironmentVariableA("NW_START_PROBE_LOG", log_.c_str());
        ::GetCurrentDirectoryA(MAX_PATH, before_);
        ASSERT_TRUE(::SetCurrentDirectoryA(start_.path().c_str()));
    }
    void TearDown() override
    {
        ::SetCurrentDirectoryA(before_);
        e2e::removeFile(log_);
    }

    // The probe's two lines, once it has written them (within 30 s), or none.
    bool waitForProbe(std::string& image, std::string& began)
    {
        for (int i = 0; i < 300; ++i) {
            std::ifstream in(log_);
            if (in && std::getline(in, image) && std::getline(in, began))
                return true;
            ::Sleep(100);
        }
        return false;
    }

    e2e::TempFolder start_{"nestwatch-start"}; // the folder the player started the program from
    std::string log_;
    char before_[MAX_PATH] = {};
    platform::win32::DeferredFailure ddeFailures;
    platform::win32::Win32Ddeml ddeml{ddeFailures};
};

TEST_F(OldSystemServerStart, ServerOnlyInTheStartFolderIsNotStarted)
{
    const Planted inStartFolder(start_.path());
    const uint32_t result = ddeml.WinExec(kCommand, platform::kSwShowMinNoActive);
    std::printf("%s: a vivarium.exe in the start folder only: WinExec gives %u\n", oldsystem::Name().c_str(),
                result);
    EXPECT_LT(result, platform::dde::kWinExecFirstSuccess) << "a server was started";
    std::string image, began;
    if (result >= platform::dde::kWinExecFirstSuccess && waitForProbe(image, began))
        ADD_FAILURE() << "started " << image;
    EXPECT_TRUE(sameFolder(currentFolder(), start_.path())) << "the current folder is now " << currentFolder();
}

TEST_F(OldSystemServerStart, ServerBesideTheProgramIsStartedInTheFolderTheSystemNeeds)
{
    const Planted inStartFolder(start_.path());
    const Planted beside(e2e::programFolder());
    const size_t wideBefore = oldsystem::WideCallsMade().size();
    const uint32_t result = ddeml.WinExec(kCommand, platform::kSwShowMinNoActive);
    // The wide calls first; where they are stubs (95, 98, ME) the first one's failure turns
    // the program to the ANSI ones.
    const std::vector<std::string> wide(oldsystem::WideCallsMade().begin() + wideBefore,
                                        oldsystem::WideCallsMade().end());
    const oldsystem::System& system = oldsystem::Current();
    const std::vector<std::string> expectedWide =
        system.windows8Calls     ? std::vector<std::string>{}
        : system.wideFolderStubs ? std::vector<std::string>{"GetModuleFileNameW"}
                                 : std::vector<std::string>{"GetModuleFileNameW", "GetCurrentDirectoryW",
                                                            "SetCurrentDirectoryW", "SetCurrentDirectoryW"};
    EXPECT_EQ(wide, expectedWide);
    ASSERT_GE(result, platform::dde::kWinExecFirstSuccess);
    std::string image, began;
    ASSERT_TRUE(waitForProbe(image, began)) << "WinExec gave " << result << ", but the server wrote nothing";
    std::printf("%s: WinExec gives %u; started %s, which began in %s\n", oldsystem::Name().c_str(), result,
                image.c_str(), began.c_str());
    EXPECT_TRUE(e2e::equalsIgnoringCase(image, beside.path())) << image;
    // Where the system honours the switch, nothing changes: the server begins where the
    // program was started. On 95 to XP the program's own folder was the current one.
    const std::string expected = system.windows8Calls ? start_.path() : e2e::programFolder();
    EXPECT_TRUE(sameFolder(began, expected)) << "began in " << began << ", expected " << expected;
    EXPECT_TRUE(sameFolder(currentFolder(), start_.path())) << "the current folder is now " << currentFolder();
}

} // namespace
