// The game link against the real DDEML: the conversation component, through the DDE manager
// and the Win32 seam, talks to the stand-in server in the same Wine prefix.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "MessagePump.h"
#include "StandIn.h"
#include "gamelink/DdeClientConvFix.h"
#include "gamelink/GameServer.h"
#include "platform/Application.h"
#include "platform/DdeMgr.h"
#include "platform/testing/VirtualWindowSystem.h"
#include "platform/win32/Win32Ddeml.h"

using namespace ddelink_e2e;
using Clock = std::chrono::steady_clock;

namespace {

const char* const kMacro =
    "inst,enum 2 5 2,doif tick eq 0,doif tcar eq 0,doif pose le 3,doif attr eq 195,doif rtyp ne 2,setv vely "
    "-50,tick 100,endi,endi,endi,endi,endi,doif rtyp eq 2,setv vely -250,loop,rndv var0 -1 1,untl var0 ne 0,mulv "
    "var0 80,setv velx var0,endi,next,endm";

long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

int ticks = 0;

// A timer procedure of the system's calling convention (a lambda would be cdecl on i686).
void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD)
{
    ++ticks;
}

BOOL CALLBACK CountWindow(HWND, LPARAM count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

int ThreadWindowCount()
{
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), &CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

// The component with its conversation's handle in view, for the seam's own calls.
class LinkedConv : public TDdeClientConvFix {
public:
    using TDdeClientConvFix::TDdeClientConvFix;
    using TDdeClientConvFix::Conv;
};

} // namespace

// The application object exists only for the DDE manager; the test dispatches the thread's
// Win32 messages itself where the library needs them.
class DdeLink : public ::testing::Test {
protected:
    DdeLink()
    {
        platform::Application = new platform::TApplication(ws, platform::kSwShowNormal);
        new platform::TDdeMgr(platform::Application, ddeml);
        conv = new LinkedConv(platform::Application);
        conv->SetOnOpen([this](platform::TObject*) { events.push_back(conv->Connected() ? "open" : "open?"); });
        conv->SetOnClose([this](platform::TObject*) { events.push_back("close"); });
    }
    ~DdeLink() override
    {
        delete platform::Application;
        platform::Application = nullptr;
        standIn.reset(); // after the conversation has gone
    }
    void Start(const std::string& options) { standIn.emplace(options); }
    bool Link() { return conv->SetLink(gamelink::kService, gamelink::kTopic); }

    ddelink_e2e::PumpingWindowSystem ws;
    platform::win32::DeferredFailure ddeFailures; // the handlers the callback runs are guarded
    platform::win32::Win32Ddeml ddeml{ddeFailures};
    std::optional<StandIn> standIn;
    LinkedConv* conv = nullptr;
    std::vector<std::string> events;
};

TEST_F(DdeLink, ACycleDeliversTheMacroAndGetsTheReplyAtOnce)
{
    ASSERT_EQ(std::strlen(kMacro), 248u);
    const std::string reply("OK\0A\0\0B", 7);
    Start("--reply-hex 4f4b0041000042");

    // One cycle as the program makes it: nothing dispatched between the calls.
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(Link());
    EXPECT_EQ(events, (std::vector<std::string>{"open"}));
    EXPECT_EQ(conv->DataFormat(), 1u);
    ASSERT_TRUE(conv->PokeData(gamelink::kItem, kMacro));
    const Clock::time_point requested = Clock::now();
    std::unique_ptr<char[]> data(conv->RequestData(gamelink::kItem));
    const long long requestMs = MsSince(requested);
    conv->CloseLink();
    const long long cycleMs = MsSince(start);
    RecordProperty("cycle_ms", std::to_string(cycleMs));
    std::printf("one link-poke-request-close cycle: %lld ms (request %lld ms)\n", cycleMs, requestMs);

    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data.get(), reply.size() + 1), reply + '\0');
    // Without the mend Wine's request fails after its full 10 000 ms.
    EXPECT_LT(requestMs, 3000);

    ASSERT_TRUE(standIn->WaitFor("disconnect", 5000));
    EXPECT_EQ(standIn->EventNames(), (std::vector<std::string>{"connect", "poke", "request", "disconnect"}));
    for (const LogEvent& e : standIn->Events()) {
        if (e.name == "poke") {
            EXPECT_EQ(e.fields.at("item"), "Macro");
            EXPECT_EQ(e.fields.at("fmt"), "1");
            EXPECT_EQ(e.fields.at("len"), "249");
            EXPECT_EQ(e.fields.at("data"), std::string(kMacro) + '\0');
        } else if (e.name == "request") {
            EXPECT_EQ(e.fields.at("item"), "Macro");
            EXPECT_EQ(e.fields.at("fmt"), "1");
            EXPECT_EQ(e.fields.at("reply"), "7");
        }
    }
    EXPECT_EQ(events, (std::vector<std::string>{"open", "close"}));
}

TEST_F(DdeLink, ARefusedConnectionGivesFalseAndEmptyNames)
{
    Start("--refuse-connect");
    EXPECT_FALSE(Link());
    EXPECT_EQ(conv->DdeService(), "");
    EXPECT_EQ(conv->DdeTopic(), "");
    EXPECT_FALSE(conv->Connected());
    EXPECT_TRUE(events.empty());
    // WinExec found no "Vivarium" to start, so there was no second attempt.
    PumpFor(200);
    EXPECT_EQ(standIn->EventNames(), (std::vector<std::string>{"refuse-connect"}));
}

TEST_F(DdeLink, FailedLinksLeaveNoWindowBehind)
{
    // Wine's DDEML keeps a window of each connect that no server took: a probe every 10 s
    // with no game would leave thousands a day.
    for (const bool refusing : {false, true}) {
        SCOPED_TRACE(refusing ? "a server that refuses" : "no server");
        if (refusing)
            Start("--refuse-connect");
        const int before = ThreadWindowCount();
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(Link());
        EXPECT_EQ(ThreadWindowCount(), before);
    }
}

TEST_F(DdeLink, ADroppedConversationFailsThePokeAndTheRequest)
{
    Start("--drop-after-open");
    ASSERT_TRUE(Link());
    // The stand-in ends it at once. Windows tells the client (XTYP_DISCONNECT: the close
    // event); Wine 8.0 does not, and only the next transaction finds the conversation over.
    ASSERT_TRUE(standIn->WaitFor("disconnect", 5000));
    PumpFor(100);
    const Clock::time_point poked = Clock::now();
    EXPECT_FALSE(conv->PokeData(gamelink::kItem, kMacro));
    EXPECT_EQ(conv->RequestData(gamelink::kItem), nullptr);
    EXPECT_LT(MsSince(poked), 3000);
    conv->CloseLink();
    EXPECT_EQ(conv->DdeService(), "");
    EXPECT_FALSE(conv->Connected());
    PumpFor(200);
    EXPECT_EQ(standIn->EventNames(), (std::vector<std::string>{"connect", "drop", "disconnect"}));
}

TEST_F(DdeLink, ARequestNeverAnsweredGivesNullAfterItsTimeOut)
{
    Start("--no-reply");
    ASSERT_TRUE(Link());
    ASSERT_TRUE(conv->PokeData(gamelink::kItem, kMacro));
    // A thread timer of 100 ms: whether the wait dispatches other messages of the thread shows
    // in its ticks. Wine's own wait does not; ours does, as Windows' modal loop does.
    ticks = 0;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, CountTick);
    ASSERT_NE(timer, 0u);
    const Clock::time_point requested = Clock::now();
    EXPECT_EQ(conv->RequestData(gamelink::kItem), nullptr);
    const long long waitedMs = MsSince(requested);
    const int ticksDuringWait = ticks;
    ::KillTimer(nullptr, timer);
    EXPECT_GE(waitedMs, 9000);
    EXPECT_LE(waitedMs, 20000);
    EXPECT_GE(ticksDuringWait, 50) << "the thread's messages waited while the request waited";
    // The conversation is still there to close.
    EXPECT_TRUE(conv->Connected());
    conv->CloseLink();
    ASSERT_TRUE(standIn->WaitFor("disconnect", 5000));
    EXPECT_EQ(standIn->EventNames(), (std::vector<std::string>{"connect", "poke", "request", "disconnect"}));
}

TEST_F(DdeLink, WhatThePingAnswerRaisesIsKeptForTheLoop)
{
    // The answer runs inside the system's message retrieval, where nothing may unwind; what it
    // raises waits for the loop, as a window procedure's does.
    Start("");
    ASSERT_TRUE(Link());
    bool answered = false;
    ASSERT_TRUE(ddeml.PingPartner(conv->Conv(), [&] {
        answered = true;
        throw std::runtime_error("the answer's handler failed");
    }));
    EXPECT_TRUE(PumpUntil([&] { return answered; }, 5000));
    try {
        ddeFailures.RaiseKept();
        ADD_FAILURE() << "the answer's failure was not kept";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the answer's handler failed");
    }
    conv->CloseLink();
}
