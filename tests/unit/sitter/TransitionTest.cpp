// Every row of the controller's transition table, reached through real events.
#include <functional>

#include "SitterFixture.h"

using namespace sitter_test;

namespace {

// Name uses these values as indexes into its list of texts, so both must keep the same order.
enum class Event { ProbeOk, ProbeFailed, CycleOk, CycleLinkFailed, CyclePokeFailed, Toggle };

struct Transition {
    Row from;
    Event event;
    Row to;
};

// Each case walks to its from row with Reach, fires one event with Apply and compares the whole
// resulting state. Both helpers need Start to have run.
class Transitions : public Sitter, public ::testing::WithParamInterface<Transition> {
protected:
    // Brings the controller into a state the way a user and the game would.
    void Reach(Row row)
    {
        // Each row is reached from the one before it by recursion: Resuming goes through
        // SearchingFirst, Ready, Active and Lost. The first two cases do nothing because Start
        // already leaves the controller in SearchingFirst, so Starting cannot be reached here.
        switch (row) {
        case Row::Starting:
        case Row::SearchingFirst: break;
        case Row::Searching:
            Reach(Row::SearchingFirst);
            TickOf(frmNestwatch->tmrConnection, false);
            break;
        case Row::Ready:
            Reach(Row::SearchingFirst);
            TickOf(frmNestwatch->tmrConnection, true);
            break;
        case Row::Active:
            Reach(Row::Ready);
            Click();
            break;
        case Row::Lost:
            Reach(Row::Active);
            TickOf(frmNestwatch->tmrNestwatch, false);
            break;
        case Row::Resuming:
            Reach(Row::Lost);
            TickOf(frmNestwatch->tmrConnection, true);
            break;
        case Row::ResumingDisconnected:
            Reach(Row::Resuming);
            TickOf(frmNestwatch->tmrConnection, false);
            break;
        }
        // Runs at every level of the recursion, so the first row that went wrong is named. It ends
        // only the current call, and the outer levels still go on.
        ASSERT_EQ(Now(), RowState(row)) << "could not reach " << RowName(row);
    }

    void Apply(Event e)
    {
        switch (e) {
        // Probe and cycle events set the server explicitly, so their outcome does not depend on
        // how Reach left it.
        case Event::ProbeOk: TickOf(frmNestwatch->tmrConnection, true); break;
        case Event::ProbeFailed: TickOf(frmNestwatch->tmrConnection, false); break;
        // From ResumingDisconnected the server stays down until just before this tick. The sit
        // countdown began at the reconnect; the probes 10000 and 20000 after it fail, and the
        // cycle at 30000 finds the game back.
        case Event::CycleOk: TickOf(frmNestwatch->tmrNestwatch, true); break;
        case Event::CycleLinkFailed: TickOf(frmNestwatch->tmrNestwatch, false); break;
        case Event::CyclePokeFailed:
            // The server is up, so the link succeeds and only the poke fails, unlike a failed
            // link, which sends nothing.
            platform.dde.refusePoke = true;
            TickOf(frmNestwatch->tmrNestwatch, true);
            break;
        case Event::Toggle: Click(); break;
        }
    }
};

TEST_P(Transitions, LeadToTheWholeToRow)
{
    Start();
    const Transition& t = GetParam();
    Reach(t.from);
    // A fatal failure inside Reach does not end this test by itself; without this check the event
    // would be applied to the wrong row.
    if (HasFatalFailure())
        return;
    // Taken after Reach, so that only what the event itself sends is measured.
    const size_t pokesBefore = Pokes().size(), requestsBefore = Requests();
    Apply(t.event);
    EXPECT_EQ(Now(), RowState(t.to));
    // A refused poke is still recorded, so both kinds of cycle add one; a failed link adds none.
    const bool cycle = t.event == Event::CycleOk || t.event == Event::CyclePokeFailed;
    EXPECT_EQ(Pokes().size(), pokesBefore + (cycle ? 1 : 0));
    // Only a whole cycle asks for the item; every link is closed again, but the one of a
    // refused poke, which the next link closes.
    EXPECT_EQ(Requests(), requestsBefore + (t.event == Event::CycleOk ? 1 : 0));
    EXPECT_EQ(platform.dde.LiveConversations(), t.event == Event::CyclePokeFailed ? 1u : 0u);
}

// Builds names such as Active_CyclePokeFailed_Lost. GoogleTest needs them unique within the suite,
// which holds as long as no transition is listed twice.
std::string Name(const ::testing::TestParamInfo<Transition>& p)
{
    static const char* events[] = {"ProbeOk", "ProbeFailed", "CycleOk", "CycleLinkFailed", "CyclePokeFailed",
                                   "Toggle"};
    return std::string(RowName(p.param.from)) + "_" + events[static_cast<int>(p.param.event)] + "_" +
           RowName(p.param.to);
}

// Lists only events that can happen in a row. Active has no probes, since its connection timer is
// off; the searching rows and Lost have no cycles, since their sit timer is off, and TickOf would
// fail on a timer that is not counting. Toggle appears only where the button is usable.
INSTANTIATE_TEST_SUITE_P(
    Sitter, Transitions,
    ::testing::Values(Transition{Row::SearchingFirst, Event::ProbeOk, Row::Ready},
                      Transition{Row::SearchingFirst, Event::ProbeFailed, Row::Searching},
                      Transition{Row::Searching, Event::ProbeOk, Row::Ready},
                      Transition{Row::Searching, Event::ProbeFailed, Row::Searching},
                      Transition{Row::Ready, Event::ProbeOk, Row::Ready},
                      Transition{Row::Ready, Event::ProbeFailed, Row::Searching},
                      Transition{Row::Ready, Event::Toggle, Row::Active},
                      Transition{Row::Active, Event::CycleOk, Row::Active},
                      Transition{Row::Active, Event::CycleLinkFailed, Row::Lost},
                      Transition{Row::Active, Event::CyclePokeFailed, Row::Lost},
                      Transition{Row::Active, Event::Toggle, Row::Ready},
                      Transition{Row::Lost, Event::ProbeOk, Row::Resuming},
                      Transition{Row::Lost, Event::ProbeFailed, Row::Lost},
                      Transition{Row::Resuming, Event::ProbeOk, Row::Resuming},
                      Transition{Row::Resuming, Event::ProbeFailed, Row::ResumingDisconnected},
                      Transition{Row::Resuming, Event::CycleOk, Row::Active},
                      Transition{Row::Resuming, Event::CycleLinkFailed, Row::Lost},
                      Transition{Row::Resuming, Event::CyclePokeFailed, Row::Lost},
                      Transition{Row::Resuming, Event::Toggle, Row::Ready},
                      Transition{Row::ResumingDisconnected, Event::ProbeOk, Row::Resuming},
                      Transition{Row::ResumingDisconnected, Event::ProbeFailed, Row::ResumingDisconnected},
                      Transition{Row::ResumingDisconnected, Event::CycleOk, Row::Active},
                      Transition{Row::ResumingDisconnected, Event::CycleLinkFailed, Row::Lost},
                      Transition{Row::ResumingDisconnected, Event::CyclePokeFailed, Row::Lost}),
    &Name);

TEST_F(Sitter, StartingUntilTheAboutBoxHasClosed)
{
    // Creating the windows without showing them holds the controller in Starting. Start then sees
    // that they exist and only shows the main one.
    Create();
    EXPECT_EQ(Now(), RowState(Row::Starting));
    Start();
    EXPECT_EQ(Now(), RowState(Row::SearchingFirst));
    EXPECT_EQ(Pokes().size(), 0u);
}

} // namespace
