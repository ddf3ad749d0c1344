// The DDE manager: the one instance, its failure messages, its place in the exit sequence
// and the routing of the library's notifications.
#include "DdeFixture.h"
#include "platform/DdeError.h"
#include "platform/DdeMgr.h"

using namespace platform;
using platform::testing::FakeDdeml;
using platform::testing::TestPlatform;

struct DdeErrorCase {
    uint32_t code;
    const char* message;
};
class DdeSetUpFailure : public ::testing::TestWithParam<DdeErrorCase> {};

TEST_P(DdeSetUpFailure, RaisesEDdeErrorWithTheCodesMessage)
{
    TestPlatform platform;
    TDdeMgr* const registered = Application->DdeMgr();
    FakeDdeml refusing;
    refusing.initializeResult = GetParam().code;
    try {
        TDdeMgr mgr(Application, refusing);
        FAIL() << "set up";
    } catch (const EDdeError& e) {
        EXPECT_EQ(e.Message(), GetParam().message);
        const Exception& base = e; // of the platform's tree, so the standard display shows it
        EXPECT_EQ(base.Message(), GetParam().message);
    }
    EXPECT_EQ(Application->DdeMgr(), registered);
    EXPECT_EQ(refusing.calls.uninitialize, 0);
    EXPECT_EQ(Application->ComponentCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, DdeSetUpFailure,
    ::testing::Values(DdeErrorCase{0x4007, "Error occurred when DDE ran out of memory ($04007)"},
                      DdeErrorCase{0x4008, "Error occurred when DDE ran out of memory ($04008)"},
                      DdeErrorCase{0x400A, "DDE Error - conversation not established ($0400a)"},
                      DdeErrorCase{0x4006, "An error returned from DDE  ($04006)"},
                      DdeErrorCase{0x4011, "An error returned from DDE  ($04011)"},
                      DdeErrorCase{0x400B, "An error returned from DDE  ($0400b)"}));

TEST(DdeMgr, IsSetUpOnceBeforeAnyFormAndReleasedAfterEveryComponent)
{
    TestPlatform platform;
    ASSERT_EQ(Application->ComponentCount(), 1);
    auto* mgr = dynamic_cast<TDdeMgr*>(Application->Component(0));
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(Application->DdeMgr(), mgr);
    EXPECT_EQ(platform.dde.calls.initialize, 1); // afCmd 0, else the fake records an error
    EXPECT_TRUE(platform.dde.Initialized());

    auto* conv = new TDdeClientConvFix(Application);
    ASSERT_TRUE(conv->SetLink("Vivarium", "Macro"));
    platform.Exit();
    // The conversation went before the instance: the fake records Uninitialize with one open.
    EXPECT_EQ(platform.dde.calls.disconnect, 1);
    EXPECT_EQ(platform.dde.calls.uninitialize, 1);
    EXPECT_FALSE(platform.dde.Initialized());
    EXPECT_EQ(platform.dde.Problems(), "");
}

// A log-off during the exit: a library whose waits dispatch what other programs send (Windows'
// modal loop may) hands the end-session notice over while the exit sequence waits in the
// conversation's end for a busy game. Its handler ends the application, then the process: the
// end under way is not begun again, and the teardown goes on with the objects it expects.
TEST(DdeMgr, ALogOffHandledWhileTheExitWaitsDoesNotBeginTheEndAgain)
{
    TestPlatform platform;
    auto* conv = new TDdeClientConvFix(Application);
    ASSERT_TRUE(conv->SetLink("Vivarium", "Macro"));
    platform.dde.pokeDelayMs = 5000; // the game is busy with the poke when the exit comes
    ASSERT_TRUE(conv->PokeData("Macro", "inst"));
    int notices = 0;
    bool applicationKept = false;
    platform.dde.onWait = [&](unsigned ms) {
        platform.ws.AdvanceWithoutDispatch(ms);
        if (notices++ > 0)
            return;
        const TApplication* before = Application;
        platform.Exit(); // the end-session handler's end; the process's end follows it there
        applicationKept = Application == before && before != nullptr;
    };
    platform.Exit();
    EXPECT_EQ(notices, 1) << "the exit's close waited for the busy game";
    EXPECT_TRUE(applicationKept);
    EXPECT_EQ(Application, nullptr);
    EXPECT_EQ(platform.dde.calls.disconnect, 1);
    EXPECT_EQ(platform.dde.calls.uninitialize, 1);
    EXPECT_EQ(platform.dde.Problems(), "");
}

TEST(DdeMgr, AComponentThatOutlivesTheManagerIsClosedBeforeTheInstanceGoes)
{
    TestPlatform platform;
    auto* orphan = new TDdeClientConvFix(nullptr);
    int closes = 0;
    orphan->SetOnClose([&](TObject*) { ++closes; });
    ASSERT_TRUE(orphan->SetLink("Vivarium", "Macro"));
    platform.Exit();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(platform.dde.Problems(), "");
    const int calls = platform.dde.calls.Total();
    EXPECT_FALSE(orphan->SetLink("Vivarium", "Macro"));
    EXPECT_EQ(orphan->RequestData("Macro"), nullptr);
    delete orphan;
    EXPECT_EQ(platform.dde.calls.Total(), calls);
}

TEST_F(DdeTest, NotificationsReachTheComponentWhoseConversationTheyConcern)
{
    auto* other = new TDdeClientConvFix(Application);
    other->SetOnClose([this](TObject*) { events.push_back("other's close"); });
    ASSERT_TRUE(Link());
    // Any topic: the library refuses a second conversation of the instance with the same names.
    ASSERT_TRUE(other->SetLink("Vivarium", ""));
    ASSERT_TRUE(conv->PokeData("Macro", "a"));
    ASSERT_TRUE(other->PokeData("Macro", "b"));
    platform.ws.Advance(0); // both completions
    dde.EndConversation(dde.LastConversation()); // the other's
    EXPECT_EQ(events, (std::vector<std::string>{"open", "other's close"}));
    EXPECT_TRUE(conv->Connected());
    EXPECT_FALSE(other->Connected());
}

TEST_F(DdeTest, ACloseHandlerThatRaisesInsideTheCallbackIsShownNotPassedOn)
{
    ASSERT_TRUE(Link());
    conv->SetOnClose([](TObject*) { throw Exception("close failed"); });
    dde.EndConversations();
    ASSERT_EQ(platform.ws.messageBoxes.size(), 1u);
    EXPECT_EQ(platform.ws.messageBoxes[0].text, "close failed.");
    EXPECT_FALSE(conv->Connected());
}

namespace {

// Wine's library: a conversation the server ended stays in the instance, which refuses every
// later connection to that server until it ends.
class StaleInstance : public DdeTest {
protected:
    StaleInstance()
    {
        dde.notifyServerDisconnect = false;
        dde.keepEndedConversations = true;
    }
    // A link whose conversation the server ends before the close: the close cannot end it.
    void LeaveOneNotEnded(TDdeClientConvFix& c, const std::string& topic = "Macro")
    {
        ASSERT_TRUE(c.SetLink("Vivarium", topic));
        dde.EndConversation(dde.LastConversation());
        c.CloseLink();
        ASSERT_EQ(dde.KeptConversations(), 1u);
    }
};

} // namespace

TEST_F(StaleInstance, IsRenewedOnlyOnceNoConversationWaitsForItsStalledServer)
{
    ASSERT_TRUE(Link());
    // Beside it, with any topic (the library refuses a second conversation with the same
    // names), one the instance keeps.
    auto* other = new TDdeClientConvFix(Application);
    LeaveOneNotEnded(*other, "");
    // The server stalls 25 s in a request: the request gives up at 10 s, the close's wait for
    // the server's thread at 20 s, and the conversation waits to be ended when it answers.
    dde.replyDelayMs = 25000;
    delete[] conv->RequestData("Macro");
    conv->CloseLink();
    ASSERT_TRUE(conv->EndingLate());
    dde.replyDelayMs = 0;

    // Ending the instance would end the waiting conversation too, blocked on its server.
    EXPECT_FALSE(other->SetLink("Vivarium", "Macro"));
    EXPECT_EQ(dde.calls.uninitialize, 0);
    EXPECT_EQ(dde.blockedMs, 0u);
    platform.ws.Advance(25000 - platform.ws.Now()); // the server answers: the conversation ends
    EXPECT_FALSE(conv->EndingLate());
    EXPECT_TRUE(other->SetLink("Vivarium", "Macro"));
    EXPECT_EQ(dde.calls.uninitialize, 1);
    EXPECT_EQ(dde.calls.initialize, 2);
}

TEST_F(StaleInstance, ARenewalTheLibraryRefusesIsTriedAgainAtTheNextLink)
{
    LeaveOneNotEnded(*conv);
    dde.initializeResult = platform::dde::kDmlErrSysError;
    EXPECT_FALSE(Link());
    EXPECT_EQ(Application->DdeMgr()->Instance(), 0u);
    dde.initializeResult = platform::dde::kDmlErrNoError;
    EXPECT_TRUE(Link()) << "the next link gets a fresh instance";
    EXPECT_EQ(dde.calls.initialize, 3);
    EXPECT_EQ(dde.KeptConversations(), 0u);
}
