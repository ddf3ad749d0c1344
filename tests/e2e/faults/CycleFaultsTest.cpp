// Faults inside a sit cycle once the link is open: a refused poke, a request never answered,
// odd replies. None of them changes what the user sees; the cycles keep their 30 s.
#include "FaultFixture.h"

#include "tests/e2e/driver/WindowQuery.h"

using namespace e2e;

namespace {

struct CycleFault {
    const char* name;
    std::vector<std::string> options;
    const char* shape; // the cycle's lines at the stand-in
    const char* reply; // the size of the reply it logs
};

class CycleFaults : public FaultFixture, public ::testing::WithParamInterface<CycleFault> {};

// The macro and its NUL, whatever the stand-in made of the poke.
void expectMacroPoked(const LoggedConversation& cycle)
{
    ASSERT_GE(cycle.events.size(), 2u);
    EXPECT_EQ(cycle.events[1].field("len"), "249");
    EXPECT_EQ(unescapeData(cycle.events[1].field("data")), kEggCareMacro + std::string(1, '\0'));
}

} // namespace

TEST_P(CycleFaults, LeaveTheSitterActive)
{
    const CycleFault& fault = GetParam();
    startStandIn(fault.options);
    startProgram();
    watch().untilState("the first probe", Ms(15000), is(kReady), between(kStarting, kReady));
    pressStart();
    const std::int64_t started = epochMs() + 1000;
    const auto cycles = waitForConversations(1, started, Ms(45000), is(kActive));
    const LoggedConversation& cycle = cycles.front();
    ASSERT_EQ(cycle.shape(), fault.shape);
    expectMacroPoked(cycle);
    EXPECT_EQ(cycle.events[2].field("reply"), fault.reply);
    watch().holds("the cycle's end to change nothing", Ms(3000), is(kActive));
    expectWholeAndClose();
}

// Under Wine the client never hears of a refused poke; replies over about 2 MB and empty ones
// reach it as a failed request.
INSTANTIATE_TEST_SUITE_P(
    Matrix, CycleFaults,
    ::testing::Values(CycleFault{"RefusedPoke", {"--refuse-poke"}, "connect refuse-poke request disconnect", "3"},
                      CycleFault{"EmptyReply", {"--reply-empty"}, "connect poke request disconnect", "0"},
                      CycleFault{"ReplyWithNulsInside", {"--reply-hex", "4E0057004E0000"},
                                 "connect poke request disconnect", "7"},
                      CycleFault{"Reply16MiB", {"--reply-size", "16777216"}, "connect poke request disconnect",
                                 "16777216"}),
    [](const ::testing::TestParamInfo<CycleFault>& info) { return std::string(info.param.name); });

using RequestFaults = FaultFixture;

TEST_F(RequestFaults, RequestNeverAnsweredEndsTheCycleAndKeepsThePeriod)
{
    startStandIn({"--no-reply"});
    startProgram();
    watch().untilState("the first probe", Ms(15000), is(kReady), between(kStarting, kReady));
    pressStart();
    const std::int64_t started = epochMs() + 1000;
    const auto cycles = waitForConversations(2, started, Ms(90000), is(kActive));
    const LoggedConversation& first = cycles[0];
    ASSERT_EQ(first.shape(), "connect poke request disconnect");
    expectMacroPoked(first);
    EXPECT_EQ(first.events[2].field("reply"), "none");
    const std::int64_t waited = first.events[3].ms - first.events[2].ms;
    EXPECT_GE(waited, 9000) << "the request waits out its 10 s";
    EXPECT_LE(waited, 16000) << "then the cycle closes the conversation";
    const std::int64_t period = cycles[1].openedMs() - first.openedMs();
    EXPECT_GE(period, 29000);
    EXPECT_LE(period, 35000) << "the next cycle comes 30 s after the last one opened, the wait included";
    expectWholeAndClose();
}
