// The trap-made exe (scripts/trap-cmov: every cmov a fault, performed by the program's own
// handler and counted) through the phases of its use, with what each phase may take: the start
// one per character of the command line (the C runtime's start-up code reads it with one) and a
// few; a probe and a sit cycle none (the program and the runtime's paths it takes have none);
// a thrown exception about two hundred, most of them the unwinder's search of its table, and
// the process's first throw tens of thousands more, which also sorts that table.
#include <cstdio>
#include <memory>

#include "TrapCounts.h"
#include "tests/e2e/driver/ChildProcess.h"
#include "tests/e2e/driver/Errors.h"
#include "tests/e2e/driver/Paths.h"
#include "tests/e2e/faults/FaultFixture.h"

using namespace e2e;

namespace {

constexpr std::uint32_t kFewAtStart = 8;
// A throw: the unwinder reads each frame description it looks at, and the first throw reads
// them all to sort them, with a cmov that the program rewrites at its start into a branch
// (HotConditionalMoves.h: without it, 61 341 on the first throw and ~155 on each later one).
// What is left, the personality routine's reading of each frame's handlers and the C++
// runtime's throw and catch, takes 10 on the first throw and 9 on each later one (measured).
constexpr std::uint32_t kThrow = 24;
constexpr std::uint32_t kFirstThrow = 24;

// Its own handle, for reading: the fixture's program is its own.
UniqueHandle openForReading(DWORD pid)
{
    UniqueHandle process(::OpenProcess(PROCESS_VM_READ | PROCESS_QUERY_INFORMATION, FALSE, pid));
    if (!process)
        throw DriverError(lastErrorText("OpenProcess"));
    return process;
}

void expectReplyOf16MiB(const LoggedConversation& cycle)
{
    ASSERT_EQ(cycle.shape(), "connect poke request disconnect");
    EXPECT_EQ(cycle.events[2].field("reply"), "16777216");
}

class Traps : public FaultFixture {
protected:
    // The traps taken since the last phase's end, printed with their sites.
    std::uint32_t phase(const char* name)
    {
        const TrapCounts now = reader_->read();
        std::printf("traps, %s: %s\n", name, now.describeSince(last_).c_str());
        const std::uint32_t taken = now.total - last_.total;
        last_ = now;
        return taken;
    }
    void startReading()
    {
        process_ = openForReading(program().pid());
        reader_ = std::make_unique<TrapTableReader>(process_.get());
        rewritten_ = reader_->read().rewritten;
        std::printf("trap-made exe: %u sites, %u of them rewritten at the start\n", reader_->sites(), rewritten_);
    }
    unsigned rewritten() const { return rewritten_; }

private:
    UniqueHandle process_;
    std::unique_ptr<TrapTableReader> reader_;
    TrapCounts last_;
    unsigned rewritten_ = 0;
};

} // namespace

// The 16 MiB reply makes Wine's GetMessage fail inside the request's wait, which the platform
// raises as an exception that the wait takes: the only throw of the program's normal running.
TEST_F(Traps, TakenByPhase)
{
    startStandIn();
    startProgram();
    startReading();
    const std::size_t commandLine = quoteArgument(joinPath(program().folder(), "nestwatch.exe")).size();
    // The unwinder's reading of a frame description, both of libgcc's copies of it.
    EXPECT_EQ(rewritten(), 2u) << "the unwinder's hot sites are not rewritten: every throw traps on them";
    const std::uint32_t start = phase("the start, to the main window");
    EXPECT_LE(start, commandLine + kFewAtStart) << "the command line has " << commandLine << " characters";

    watch().untilState("the first probe", Ms(15000), is(kReady), between(kStarting, kReady));
    EXPECT_EQ(phase("the first probe"), 0u);

    pressStart();
    const std::int64_t started = epochMs();
    const auto cycles = waitForConversations(1, started, Ms(45000), is(kActive));
    ASSERT_EQ(cycles.front().shape(), "connect poke request disconnect");
    EXPECT_EQ(phase("a sit cycle"), 0u);

    // The next cycles, 30 s apart, meet a game that replies with 16 MiB.
    stopStandIn();
    startStandIn({"--reply-size", "16777216"});
    const auto first = waitForConversations(1, started, Ms(45000), is(kActive));
    expectReplyOf16MiB(first[0]);
    const std::uint32_t firstThrow = phase("the first throw (a sit cycle whose request's wait throws)");
    EXPECT_GT(firstThrow, 0u) << "no trap on the throw: the phase threw nothing";
    EXPECT_LE(firstThrow, kFirstThrow);
    const auto both = waitForConversations(2, started, Ms(45000), is(kActive));
    expectReplyOf16MiB(both[1]);
    const std::uint32_t laterThrow = phase("a later throw (the next such cycle)");
    EXPECT_GT(laterThrow, 0u) << "no trap on the throw: the phase threw nothing";
    EXPECT_LE(laterThrow, kThrow);

    expectWholeAndClose();
}
