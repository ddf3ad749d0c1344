/*
 * Drives the windows through virtual time and reads them back as one comparable state. Start must
 * come before ticks and clicks; TickOf then moves the clock to a timer's next tick, with the
 * server switched just before it if asked. Now takes a snapshot of the live controls, which tests
 * compare with RowState's table or look up through Classify. Pokes, Requests and
 * EverythingReleased read the fake DDE's records instead, and the destructor asks that fake for
 * problems once the application has exited.
 */
#include "SitterFixture.h"

#include <ostream>

#include "platform/Ddeml.h"

namespace sitter_test {

std::ostream& operator<<(std::ostream& out, const State& s)
{
    return out << "{connection " << (s.connectionOn ? "on " : "off ") << s.connectionPeriod << ", sit "
               << (s.sitOn ? "on" : "off") << ", flag " << s.flag << ", toggle "
               << (s.toggleUsable ? "usable " : "unusable ") << '"' << s.caption << "\", line \"" << s.line
               << "\", label \"" << s.label << "\"}";
}

namespace {
const char* const kAttempting = "Attempting to Connect...";
const char* const kConnected = "Connected to Creatures";
const char* const kNot = "Not Connected";
const char* const kInactive = "Nestwatch is Inactive";
const char* const kActive = "Nestwatch is Active";
const char* const kLost = "Nestwatch Lost Connection";
} // namespace

const char* RowName(Row row)
{
    switch (row) {
    case Row::Starting: return "Starting";
    case Row::SearchingFirst: return "SearchingFirst";
    case Row::Searching: return "Searching";
    case Row::Ready: return "Ready";
    case Row::Active: return "Active";
    case Row::Lost: return "Lost";
    case Row::Resuming: return "Resuming";
    case Row::ResumingDisconnected: return "ResumingDisconnected";
    }
    // Reached only by a value outside the enum; the switch has no default.
    return "?";
}

// The state table, written out as the user sees it.
State RowState(Row row)
{
    switch (row) {
    case Row::Starting: return {false, 1000, false, 0, false, "Start", kAttempting, kInactive};
    case Row::SearchingFirst: return {true, 1000, false, 0, false, "Start", kAttempting, kInactive};
    case Row::Searching: return {true, 10000, false, 0, false, "Start", kNot, kInactive};
    case Row::Ready: return {true, 10000, false, 0, true, "Start", kConnected, kInactive};
    // Period 0 matches any period in State's comparison. The connection timer is off here, so its
    // leftover interval does not matter.
    case Row::Active: return {false, 0, true, 1, true, "Stop", kConnected, kActive};
    case Row::Lost: return {true, 10000, false, 1, false, "Stop", kNot, kLost};
    case Row::Resuming: return {true, 10000, true, 1, true, "Stop", kConnected, kActive};
    case Row::ResumingDisconnected: return {true, 10000, true, 1, false, "Stop", kNot, kActive};
    }
    return {};
}

std::optional<Row> Classify(const State& s)
{
    // Any two rows differ in something other than the period, so at most one can match and the
    // order of the search does not matter.
    for (Row row : {Row::Starting, Row::SearchingFirst, Row::Searching, Row::Ready, Row::Active, Row::Lost,
                    Row::Resuming, Row::ResumingDisconnected})
        if (RowState(row) == s)
            return row;
    return std::nullopt;
}

Sitter::Sitter() = default;

Sitter::~Sitter()
{
    // Exit comes before the check so that problems during shutdown count as well. A test may
    // already have called it, as the soak test does. The window pointers are globals that outlive
    // the fixture, so they are cleared for the next test.
    platform.Exit();
    frmNestwatch = nullptr;
    frmAbout = nullptr;
    EXPECT_EQ(platform.dde.Problems(), "");
}

void Sitter::Create()
{
    Application->SetTitle("Nestwatch");
    Application->CreateForm(frmNestwatch);
    Application->CreateForm(frmAbout);
    created_ = true;
}

void Sitter::Start()
{
    if (!created_)
        Create();
    frmNestwatch->Show();
    // Showing the window takes the clock from 0 to 2500, which puts the first probe at 3500. A
    // failed assertion here returns from Start only, not from the test that called it.
    ASSERT_EQ(ws.Now(), 2500u);
    ASSERT_TRUE(frmNestwatch->tmrConnection->Enabled());
}

State Sitter::Now() const
{
    const TfrmNestwatch& w = *frmNestwatch;
    // The values must stand in the order of State's fields. The flag is the sit timer's Tag.
    return {w.tmrConnection->Enabled(),   w.tmrConnection->Interval(),  w.tmrNestwatch->Enabled(),
            w.tmrNestwatch->Tag(),        w.cmdToggle->Enabled(),       w.cmdToggle->Caption(),
            w.pnlStatus->SimpleText(),    w.lblStatus->Caption()};
}

void Sitter::ServerUp(bool up)
{
    platform.dde.running = up;
}

void Sitter::TickOf(platform::TTimer* timer, std::optional<bool> serverUpAtTick)
{
    ASSERT_TRUE(timer->Counting()) << timer->Name() << " is not counting";
    const uint64_t due = ws.TimerDue(timer->Handle());
    // Stops one millisecond short of the tick, so everything earlier still meets the old server
    // setting: due at 33500 and now 3500, it advances 29999. The test also keeps the unsigned
    // subtraction from wrapping when the tick is already due.
    if (due > ws.Now() + 1)
        ws.Advance(due - 1 - ws.Now());
    if (serverUpAtTick)
        ServerUp(*serverUpAtTick);
    // The clock can end well past the due time when the handler itself waits, for example for a
    // delayed reply.
    ws.Advance(1);
}

std::vector<std::string> Sitter::Pokes() const
{
    std::vector<std::string> pokes;
    // Refused pokes are in the records too, so this counts attempts, not successes.
    for (const auto& t : platform.dde.transactions)
        if (t.type == platform::dde::kXtypPoke)
            pokes.push_back(t.data);
    return pokes;
}

size_t Sitter::Requests() const
{
    size_t n = 0;
    for (const auto& t : platform.dde.transactions)
        n += t.type == platform::dde::kXtypRequest;
    return n;
}

bool Sitter::EverythingReleased() const
{
    return platform.dde.LiveStringHandles() == 0 && platform.dde.LiveDataHandles() == 0 &&
           platform.dde.LiveAccesses() == 0 && platform.dde.LiveConversations() == 0;
}

} // namespace sitter_test
