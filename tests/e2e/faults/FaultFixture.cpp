#include "FaultFixture.h"

#include <cstdio>

#include "tests/e2e/driver/BuildConfig.h"
#include "tests/e2e/driver/DdeProbe.h"
#include "tests/e2e/driver/Errors.h"
#include "tests/e2e/driver/UserInput.h"
#include "tests/e2e/driver/WindowQuery.h"

namespace e2e {
namespace {

const char* const kSuite = "faults";

} // namespace

void FaultFixture::SetUp()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    name_ = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterized names hold slashes: "Matrix/CycleFaults" becomes "Matrix-CycleFaults", which
    // keeps the log name a single file name.
    for (char& c : name_)
        if (c == '/' || c == '\\')
            c = '-';
    log_ = artifact(kSuite, name_ + ".log");
    removeFile(log_);
    // A fatal failure here skips the case's body, but TearDown() still runs, with its pointers
    // null.
    ASSERT_FALSE(ddeServerAnswers("Vivarium", "Macro"))
        << "another server named Vivarium answers in this Wine prefix; the fault cases need the name to themselves";
    ASSERT_TRUE(windowsOfThisThread().empty()) << "the test's thread keeps a window, on which DDE broadcasts would wait";
    startMs_ = epochMs();
}

void FaultFixture::TearDown()
{
    watch_.reset();
    program_.reset(); // ends it if a case stopped half-way
    standIn_.reset();
    std::printf("stand-in log: %s\n", artifactShownPath(kSuite, name_ + ".log").c_str());
}

void FaultFixture::startStandIn(std::vector<std::string> options)
{
    standIn_.reset();
    standIn_ = std::make_unique<StandIn>(vivariumExe(), log_, std::move(options));
    standInPid_ = standIn_->pid();
}

void FaultFixture::stopStandIn()
{
    standIn_->stop();
}

void FaultFixture::killStandIn()
{
    standIn_->kill();
}

void FaultFixture::startProgram(const Placement& placement)
{
    program_ = std::make_unique<ProgramUnderTest>(nestwatchExe(), placement);
    watch_ = std::make_unique<Watch>(*program_, startMs_);
    HWND main = nullptr;
    // A missing About box does not pass: it must exist and be hidden.
    watch_->until("the main window after the About box", kStartTimeout, [&] {
        HWND about = program_->aboutBox();
        main = program_->mainWindow();
        return main && visible(main) && about && !visible(about);
    });
    main_ = locateMainWindow(main);
    watch_->watchMainWindow(main_);
}

void FaultFixture::pressStart()
{
    click(main_.toggle);
    watch_->untilState("Start to take effect", Ms(5000), is(kActive), between(kReady, kActive));
}

std::vector<LoggedConversation> FaultFixture::conversations() const
{
    // Qualified because the member of the same name hides the free function.
    return e2e::conversations(eventsOfRun(readStandInLog(log_), standInPid_));
}

std::vector<LoggedConversation> FaultFixture::waitForConversations(std::size_t count, std::int64_t from, Ms timeout,
                                                                   const StatePredicate& keep)
{
    std::vector<LoggedConversation> found;
    watch_->until(std::to_string(count) + " conversation(s) at the stand-in", timeout, [&] {
        // Each poll rereads the whole log; without clearing, one ended conversation seen in two
        // polls would count as two.
        found.clear();
        for (const auto& c : conversations())
            if (c.over() && c.openedMs() >= from)
                found.push_back(c);
        return found.size() >= count;
    }, keep);
    return found;
}

void FaultFixture::expectWholeAndClose()
{
    // A fatal failure leaves only this helper, not the calling case.
    ASSERT_TRUE(program_->process().running()) << "nestwatch.exe has ended";
    // Longer than the 10 s a request may block the window's thread.
    EXPECT_TRUE(answers(main_.form, 15000)) << "the main window does not answer its messages";
    const auto boxes = program_->dialogBoxes();
    EXPECT_TRUE(boxes.empty()) << describeDialogBoxes(boxes);
    closeBySystemMenu(main_.form);
    const auto exitCode = program_->process().waitForExit(Ms(20000));
    ASSERT_TRUE(exitCode.has_value()) << "nestwatch.exe still runs 20 s after its main window was closed";
    EXPECT_EQ(*exitCode, 0u);
}

} // namespace e2e
