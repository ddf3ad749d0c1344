// Linking, poking and closing through the conversation component, against the fake library.
#include <cstring>
#include <stdexcept>

#include "DdeFixture.h"
#include "platform/Form.h"

using namespace platform;
namespace dde = platform::dde;

// The handler set here replaces the fixture's own, so it has to push "open" itself. It stores what
// it sees in a flag because the same checks made after Link returns could not show that the
// conversation was already open during the event.
TEST_F(DdeTest, LinkConnectsWithTheNamesAndRunsTheOpenEventInside)
{
    bool openInside = false;
    conv->SetOnOpen([&](TObject* sender) {
        EXPECT_EQ(sender, conv);
        openInside = conv->Connected() && conv->DdeService() == "Vivarium" && conv->DdeTopic() == "Macro";
        events.push_back("open");
    });
    // Before a link there is no format, so it reads 0. Linking sets it, and the fake's default
    // here gives plain text.
    EXPECT_EQ(conv->DataFormat(), 0u);
    ASSERT_TRUE(Link());
    EXPECT_TRUE(openInside);
    EXPECT_EQ(events, (std::vector<std::string>{"open"}));
    EXPECT_EQ(conv->DataFormat(), dde::kCfText);
    ASSERT_EQ(dde.connects.size(), 1u);
    EXPECT_EQ(dde.connects[0].service, "Vivarium");
    EXPECT_EQ(dde.connects[0].topic, "Macro");
    // All zero but its size and code page.
    ASSERT_TRUE(dde.connects[0].context.has_value());
    dde::ConvContext expected;
    expected.cb = 36;
    expected.iCodePage = 1004;
    EXPECT_EQ(std::memcmp(&*dde.connects[0].context, &expected, sizeof expected), 0);
    // The first connect was answered, so there was no reason to start the server.
    EXPECT_EQ(dde.calls.winExec, 0);
}

TEST_F(DdeTest, AnOpenHandlerThatPokesFindsTheConversationOpen)
{
    bool poked = false;
    // The poke runs while SetLink is still on the stack. It can only succeed if the component has
    // recorded the conversation as open before it fires the event.
    conv->SetOnOpen([&](TObject*) { poked = conv->PokeData("Macro", "inst"); });
    ASSERT_TRUE(Link());
    EXPECT_TRUE(poked);
    ASSERT_EQ(dde.transactions.size(), 1u);
    // The explicit length keeps the terminator: four letters and one NUL make 5 bytes, where a
    // plain literal would stop at the NUL.
    EXPECT_EQ(dde.transactions[0].data, std::string("inst\0", 5));
}

TEST_F(DdeTest, ALinkWhileOpenClosesFirstThenOpens)
{
    ASSERT_TRUE(Link());
    // Drops the "open" of the first link, so the list compared below holds only what the second
    // link causes.
    events.clear();
    // Both handlers write down the fake's counters at the moment they run, which turns the order
    // of steps into text. One live conversation and 0 disconnects mean the close event comes
    // before the disconnect; 1 disconnect at the open event means the old conversation is gone
    // before the new one is announced.
    conv->SetOnClose([this](TObject*) {
        events.push_back("close with " + std::to_string(dde.LiveConversations()) + " open, " +
                         std::to_string(dde.calls.disconnect) + " disconnects");
    });
    conv->SetOnOpen([this](TObject*) {
        events.push_back("open after " + std::to_string(dde.calls.disconnect) + " disconnect");
    });
    ASSERT_TRUE(Link());
    EXPECT_EQ(events, (std::vector<std::string>{"close with 1 open, 0 disconnects", "open after 1 disconnect"}));
    EXPECT_EQ(dde.connects.size(), 2u);
    EXPECT_EQ(dde.LiveConversations(), 1u);
    EXPECT_EQ(dde.LiveStringHandles(), 2u); // the new link's names only
}

// One row of the fallback taken when no server answers. The middle fields set what the fake
// WinExec returns and whether a server then runs; linked, commands and connects are the expected
// outcome. The name becomes the suffix of the test's name.
struct FailedLinkCase {
    const char* name;
    std::string service, topic, serviceApplication;
    uint32_t winExecResult;
    bool winExecStartsServer;
    bool linked;
    std::vector<std::string> commands; // what WinExec was asked to start
    size_t connects;
};

class FailedLink : public DdeTest, public ::testing::WithParamInterface<FailedLinkCase> {};

TEST_P(FailedLink, StartsTheServerOnceAndConnectsAgainOnlyOnSuccess)
{
    const FailedLinkCase& c = GetParam();
    // With no server running the first connect fails, which is what leads SetLink to try starting
    // one.
    dde.running = false;
    dde.winExecResult = c.winExecResult;
    dde.winExecStartsServer = c.winExecStartsServer;
    conv->SetServiceApplication(c.serviceApplication);
    EXPECT_EQ(conv->SetLink(c.service, c.topic), c.linked);
    std::vector<std::string> commands;
    for (const auto& w : dde.winExecs) {
        commands.push_back(w.command);
        EXPECT_EQ(w.show, 7u);
    }
    EXPECT_EQ(commands, c.commands);
    EXPECT_EQ(dde.connects.size(), c.connects);
    if (c.linked) {
        EXPECT_EQ(events, (std::vector<std::string>{"open"}));
        EXPECT_EQ(conv->DdeService(), c.service);
    } else {
        // A failed link fires no event and leaves no names behind, so the component looks as if it
        // had never been linked.
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(conv->DdeService(), "");
        EXPECT_EQ(conv->DdeTopic(), "");
        EXPECT_FALSE(conv->Connected());
    }
}

// WinExec reports success with values above 31: 31 leaves it at one connect, while 32 brings a
// second one even though the server stays silent. The command is the service application if there
// is one, otherwise service and topic joined by a space. With a topic alone there is nothing to
// start, and with no names at all neither a connect nor a start is tried, even if an application
// is set.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedLink,
    ::testing::Values(
        FailedLinkCase{"NotFound", "Vivarium", "Macro", "", 2, false, false, {"Vivarium Macro"}, 1},
        FailedLinkCase{"ResultBelow32", "Vivarium", "Macro", "", 31, false, false, {"Vivarium Macro"}, 1},
        FailedLinkCase{"StartedButSilent", "Vivarium", "Macro", "", 32, false, false, {"Vivarium Macro"}, 2},
        FailedLinkCase{"StartedAndAnswers", "Vivarium", "Macro", "", 33, true, true, {"Vivarium Macro"}, 2},
        FailedLinkCase{"ServiceApplication", "Vivarium", "Macro", "C:\\Games\\Creatures.exe /dde", 2, false, false,
                       {"C:\\Games\\Creatures.exe /dde"}, 1},
        FailedLinkCase{"TopicOnlyWithApplication", "", "Macro", "Creatures", 2, false, false, {"Creatures"}, 1},
        FailedLinkCase{"TopicOnly", "", "Macro", "", 2, false, false, {}, 1},
        FailedLinkCase{"NoNames", "", "", "Creatures", 2, false, false, {}, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(DdeTest, NamesUpToTheLibrarysLimitLink)
{
    // The fake's server takes the long name too, so that the link can find it.
    dde.service = std::string(255, 'V');
    EXPECT_TRUE(conv->SetLink(dde.service, "Macro"));
    EXPECT_EQ(conv->DdeService(), dde.service);
    // One more and the library makes no handle: no connection to "any service" instead.
    EXPECT_FALSE(conv->SetLink(std::string(256, 'V'), "Macro"));
    // The one connect is that of the 255-character name; the longer name never got as far as
    // connecting, yet starting a server by that name was still tried.
    EXPECT_EQ(dde.connects.size(), 1u);
    ASSERT_EQ(dde.winExecs.size(), 1u);
    EXPECT_EQ(dde.winExecs[0].command, std::string(256, 'V') + " Macro");
}

TEST_F(DdeTest, APokeHandsOverTheTextAndItsNulAsynchronously)
{
    ASSERT_TRUE(Link());
    ASSERT_TRUE(conv->PokeData("Macro", "12345678"));
    ASSERT_EQ(dde.transactions.size(), 1u);
    const auto& t = dde.transactions[0];
    EXPECT_EQ(t.type, dde::kXtypPoke);
    EXPECT_EQ(t.timeout, dde::kTimeoutAsync);
    EXPECT_EQ(t.item, "Macro");
    EXPECT_EQ(t.format, conv->DataFormat());
    EXPECT_TRUE(t.hasData);
    EXPECT_EQ(t.data, std::string("12345678\0", 9));
    EXPECT_EQ(dde.LiveDataHandles(), 0u); // the library has it
    EXPECT_EQ(dde.LiveStringHandles(), 2u); // the item's is freed
    platform.ws.Advance(0);                  // the completion comes from the loop
    EXPECT_FALSE(conv->Waiting());
    // An empty text is a valid poke and sends a single NUL byte, unlike an empty item name, which
    // is refused.
    EXPECT_TRUE(conv->PokeData("Macro", ""));
    EXPECT_EQ(dde.transactions[1].data, std::string(1, '\0'));
}

// The format the conversation information reports and the one the component must then use: 0 falls
// back to 1, plain text, while 0xC0F3 is passed on unchanged.
struct FormatCase {
    uint32_t reported, used;
};
class DataFormat : public DdeTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(DataFormat, ComesFromTheConversationInformationOrIsPlainText)
{
    dde.conversationInfoFormat = GetParam().reported;
    ASSERT_TRUE(Link());
    EXPECT_EQ(conv->DataFormat(), GetParam().used);
    ASSERT_TRUE(conv->PokeData("Macro", "x"));
    // The caller owns the array RequestData returns and must release it with delete[]; a null
    // result would be harmless here.
    delete[] conv->RequestData("Macro");
    ASSERT_EQ(dde.transactions.size(), 2u);
    EXPECT_EQ(dde.transactions[0].format, GetParam().used);
    EXPECT_EQ(dde.transactions[1].format, GetParam().used);
}

INSTANTIATE_TEST_SUITE_P(Cases, DataFormat, ::testing::Values(FormatCase{0, 1}, FormatCase{0xC0F3, 0xC0F3}));

// NoLink and EmptyItem need no setting in the fake: the first skips the link, the second passes an
// empty item to PokeData.
enum class PokeFault { NoLink, ServerEnded, NoItemHandle, NoDataHandle, Refused, EmptyItem };
struct PokeFailureCase {
    const char* name;
    PokeFault fault;
    int transactions;
};
class PokeFailure : public DdeTest, public ::testing::WithParamInterface<PokeFailureCase> {};

TEST_P(PokeFailure, ReportsFalseAndLeavesNothingBehind)
{
    const PokeFailureCase& c = GetParam();
    if (c.fault != PokeFault::NoLink) {
        ASSERT_TRUE(Link());
    }
    // The faults are set only after linking, because the link makes string handles for its own
    // names and would otherwise run into the failure itself.
    switch (c.fault) {
    case PokeFault::ServerEnded: dde.EndConversations(); break;
    case PokeFault::NoItemHandle: dde.failStringHandles = 1; break;
    case PokeFault::NoDataHandle: dde.failDataHandles = 1; break;
    case PokeFault::Refused: dde.refusePoke = true; break;
    default: break;
    }
    // Taken after the setup, so that the comparison below covers the poke alone. Only a refused
    // poke gets as far as a transaction; the other faults stop it earlier.
    const int before = dde.calls.Total();
    EXPECT_FALSE(conv->PokeData(c.fault == PokeFault::EmptyItem ? "" : "Macro", "inst"));
    EXPECT_EQ(dde.calls.clientTransaction, c.transactions);
    if (c.fault == PokeFault::NoLink || c.fault == PokeFault::ServerEnded) {
        EXPECT_EQ(dde.calls.Total(), before); // no call at all
    }
    EXPECT_EQ(dde.LiveDataHandles(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PokeFailure,
                         ::testing::Values(PokeFailureCase{"NoLink", PokeFault::NoLink, 0},
                                           PokeFailureCase{"ServerEnded", PokeFault::ServerEnded, 0},
                                           PokeFailureCase{"NoItemHandle", PokeFault::NoItemHandle, 0},
                                           PokeFailureCase{"NoDataHandle", PokeFault::NoDataHandle, 0},
                                           PokeFailureCase{"Refused", PokeFault::Refused, 1},
                                           PokeFailureCase{"EmptyItem", PokeFault::EmptyItem, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DdeTest, CloseLinkTwiceIsHarmless)
{
    ASSERT_TRUE(Link());
    conv->CloseLink();
    EXPECT_EQ(events, (std::vector<std::string>{"open", "close(open)"}));
    EXPECT_EQ(dde.calls.disconnect, 1);
    EXPECT_EQ(dde.LiveStringHandles(), 0u);
    // The second close must find nothing left to do: no event, and not one call into the library.
    const int calls = dde.calls.Total();
    conv->CloseLink();
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(dde.calls.Total(), calls);
    EXPECT_EQ(conv->DdeService(), "");
    EXPECT_FALSE(conv->Connected());
}

TEST_F(DdeTest, DestroyingTheComponentWithAConversationOpenClosesIt)
{
    ASSERT_TRUE(Link());
    // The fixture's close handler reads conv while the delete is running. It records
    // "close(open)", so the event has to fire while the component can still answer Connected.
    delete conv;
    conv = nullptr;
    EXPECT_EQ(events, (std::vector<std::string>{"open", "close(open)"}));
    EXPECT_EQ(dde.calls.disconnect, 1);
    EXPECT_EQ(dde.LiveConversations(), 0u);
    EXPECT_EQ(dde.LiveStringHandles(), 0u);
}

TEST_F(DdeTest, TheServerEndingTheConversationClosesItButKeepsTheNames)
{
    ASSERT_TRUE(Link());
    dde.EndConversations();
    EXPECT_EQ(events, (std::vector<std::string>{"open", "close(ended)"}));
    EXPECT_FALSE(conv->Connected());
    EXPECT_EQ(conv->DdeService(), "Vivarium");
    // The two handles belong to the service and topic names, which outlive the conversation.
    // CloseLink therefore still has work to do afterwards: it frees them and clears the names.
    EXPECT_EQ(dde.LiveStringHandles(), 2u);
    conv->CloseLink(); // no second event, and no disconnect of the dead handle
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(dde.calls.disconnect, 0);
    EXPECT_EQ(conv->DdeService(), "");
    EXPECT_EQ(dde.LiveStringHandles(), 0u);
}

// When told, the component knows the conversation is over and sends 0 transactions. When not told,
// it still believes in it, so the poke and the request both reach the library and fail there,
// which makes 2.
struct DropCase {
    const char* name;
    bool notified;
    std::vector<std::string> events;
    int transactions;
};
class DroppedConversation : public DdeTest, public ::testing::WithParamInterface<DropCase> {};

// Windows tells the client when the server ends a conversation; Wine does not, and there
// the next transaction is what finds it over. Either way poke and request fail.
TEST_P(DroppedConversation, FailsThePokeAndTheRequest)
{
    dde.dropAfterOpen = true;
    dde.notifyServerDisconnect = GetParam().notified;
    ASSERT_TRUE(Link());
    EXPECT_TRUE(conv->Connected());
    // The link still counts as connected just after it opens; running the loop is what delivers
    // the server's notice, if there is one.
    platform.ws.Advance(0);
    EXPECT_FALSE(conv->PokeData("Macro", "inst"));
    EXPECT_EQ(conv->RequestData("Macro"), nullptr);
    EXPECT_EQ(dde.calls.clientTransaction, GetParam().transactions);
    conv->CloseLink();
    EXPECT_EQ(events, GetParam().events); // untold, the component closes it only now
    EXPECT_EQ(dde.calls.disconnect, GetParam().notified ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Partners, DroppedConversation,
                         ::testing::Values(DropCase{"Told", true, {"open", "close(ended)"}, 0},
                                           DropCase{"NotTold", false, {"open", "close(open)"}, 2}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DdeTest, WhatTheOpenHandlerRaisesLeavesSetLinkWithTheConversationOpen)
{
    conv->SetOnOpen([](TObject*) { throw Exception("handler failed"); });
    EXPECT_THROW(Link(), Exception);
    EXPECT_TRUE(conv->Connected());
    EXPECT_EQ(conv->DdeService(), "Vivarium");
    // Without this the next link would raise again. It also shows that a link works with no open
    // handler set.
    conv->SetOnOpen(nullptr);
    ASSERT_TRUE(Link()); // closes it first
    EXPECT_EQ(dde.calls.disconnect, 1);
}

// In manual mode SetLink returns true although nothing was connected, so its result alone does not
// mean that a conversation is open.
TEST_F(DdeTest, ManualModeOnlyStoresTheNames)
{
    conv->SetConnectMode(TDdeConnectMode::ddeManual);
    EXPECT_TRUE(Link());
    EXPECT_EQ(conv->DdeService(), "Vivarium");
    EXPECT_FALSE(conv->Connected());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(dde.calls.connect, 0);
}

namespace {

const char* kLinkFormLayout = R"(
[frmLink: TfrmLink]
Caption = "Link"
ClientWidth = 100
ClientHeight = 50
[DdeClientConv1: TDdeClientConvFix]
ConnectMode = ddeAutomatic
FormatChars = false
ServiceApplication = ""
OnOpen = DdeClientConv1Open
)";

class TfrmLink : public TForm {
public:
    explicit TfrmLink(TComponent* owner) : TForm(owner)
    {
        // The strings here must match the layout: the component's section name, the handler named
        // by OnOpen, and the form's own name and class.
        Bind("DdeClientConv1", DdeClientConv1);
        BindHandler("DdeClientConv1Open", &TfrmLink::DdeClientConv1Open);
        LoadLayout("frmLink", "TfrmLink");
    }
    void DdeClientConv1Open(TObject*) { ++opens; }
    TDdeClientConvFix* DdeClientConv1;
    int opens = 0;
};

} // namespace

TEST_F(DdeTest, AStoredLayoutBindsTheOpenEvent)
{
    // The layout has to be in place before CreateForm, because the form's constructor loads it by
    // this name.
    platform.ws.layouts["frmLink"] = kLinkFormLayout;
    TfrmLink* form = nullptr;
    Application->CreateForm(form);
    ASSERT_NE(form->DdeClientConv1, nullptr);
    EXPECT_EQ(dde.calls.connect, 0); // nothing links while the form loads
    ASSERT_TRUE(form->DdeClientConv1->SetLink("Vivarium", "Macro"));
    EXPECT_EQ(form->opens, 1);
    // The exit sequence destroys the form, closing its conversation, before the manager.
}
