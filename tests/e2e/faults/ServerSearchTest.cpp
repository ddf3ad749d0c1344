// Which server a failed link starts: the command "Vivarium Macro" starts a vivarium.exe
// beside nestwatch.exe, but never one that lies only in the folder nestwatch.exe was started
// from (the player's Downloads folder, say).
#include "FaultFixture.h"

#include "tests/e2e/driver/BuildConfig.h"
#include "tests/e2e/driver/Paths.h"
#include "tests/e2e/driver/Processes.h"
#include "tests/e2e/driver/Text.h"

using namespace e2e;

namespace {

const char* const kServer = "vivarium.exe";

class ServerSearch : public FaultFixture {
protected:
    void SetUp() override
    {
        FaultFixture::SetUp();
        ASSERT_TRUE(processesNamed(kServer).empty()) << "a vivarium.exe already runs in this Wine prefix";
    }

    void TearDown() override
    {
        FaultFixture::TearDown();
        // What the program started is no child of the test's: end it here.
        for (const RunningProcess& p : processesNamed(kServer))
            terminateProcess(p.pid);
    }
};

// Before the first probe, after failed ones, or once the game answers.
bool searchingOrFound(const MainState& s)
{
    return between(kStarting, kSearching)(s) || between(kSearching, kReady)(s) || between(kStarting, kReady)(s);
}

TEST_F(ServerSearch, ServerOnlyInTheCurrentFolderIsNotStarted)
{
    TempFolder current("nestwatch-current");
    copyFile(vivariumExe(), joinPath(current.path(), kServer));
    startProgram({{}, current.path()});
    watch().untilState("the first probe to fail", Ms(15000), is(kSearching), between(kStarting, kSearching));
    // Three more failed probes, each of which asks the system to start the server.
    watch().holds("failed probes to start nothing", Ms(31000), is(kSearching));
    const auto started = processesNamed(kServer);
    EXPECT_TRUE(started.empty()) << "nestwatch.exe started " << started.front().image;
    expectWholeAndClose();
}

TEST_F(ServerSearch, ServerBesideTheProgramIsStarted)
{
    TempFolder current("nestwatch-current"); // empty
    startProgram({{vivariumExe()}, current.path()});
    watch().untilState("a failed probe to start the stand-in and a probe to find it", Ms(40000), is(kReady),
                       searchingOrFound);
    const auto started = processesNamed(kServer);
    ASSERT_FALSE(started.empty()) << "the game's server answers, but no vivarium.exe runs";
    for (const RunningProcess& p : started)
        EXPECT_TRUE(equalsIgnoringCase(p.image, joinPath(program().folder(), kServer))) << p.image;
    expectWholeAndClose();
}

} // namespace
