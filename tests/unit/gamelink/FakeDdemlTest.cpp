// The fake library's ledger, which every test of the game link relies on: misuse must show.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/FakeDdeml.h"

using platform::testing::FakeDdeml;
using platform::testing::FakeDdeTransaction;
namespace dde = platform::dde;

// Holds one initialised fake whose callback only notes the type of each notification. There is no
// teardown here, so each test gives back its own handles and conversations.
class FakeLedger : public ::testing::Test {
protected:
    FakeLedger()
    {
        // Posted work is kept and not run, so a test can look at the state between the start of a
        // transaction and its completion, then call the function itself.
        fake.post = [this](std::function<void()> fn) { posted.push_back(std::move(fn)); };
        fake.Initialize(instance, [this](uint32_t type, uint32_t, dde::HConv, dde::Hsz, dde::Hsz, dde::HData,
                                         uintptr_t, uintptr_t) {
            notifications.push_back(type);
            return dde::HData{};
        }, 0);
    }
    // Connecting does not take over the two string handles: they stay live in service and topic
    // until the test frees them, which is why Problems counts 2 below.
    dde::HConv Open()
    {
        service = fake.CreateStringHandle(instance, "vivarium", dde::kCpWinAnsi); // either case
        topic = fake.CreateStringHandle(instance, "MACRO", dde::kCpWinAnsi);
        return fake.Connect(instance, service, topic, nullptr);
    }

    FakeDdeml fake;
    dde::InstanceId instance = 0;
    dde::Hsz service = nullptr, topic = nullptr;
    std::vector<std::function<void()>> posted;
    std::vector<uint32_t> notifications;
};

TEST_F(FakeLedger, RecordsEveryReleaseOfWhatIsNotLive)
{
    dde::HConv conv = Open();
    ASSERT_NE(conv, nullptr);
    // Two bytes: the letter and its NUL, the size AccessData must report.
    dde::HData data = fake.CreateDataHandle(instance, "x", 2, 0, nullptr, 1, 0);
    uint32_t size = 0;
    ASSERT_NE(fake.AccessData(data, &size), nullptr);
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(fake.Problems(), "2 string handle(s) live; 1 data handle(s) live; 1 data access(es) not ended; "
                               "1 conversation(s) open");
    // This free succeeds and still enters an error, so the return value alone would hide the
    // misuse. The open access goes with the handle: LiveAccesses is 0 at the end though nothing
    // ended it.
    EXPECT_TRUE(fake.FreeDataHandle(data)); // while accessed
    EXPECT_FALSE(fake.FreeDataHandle(data));
    EXPECT_TRUE(fake.FreeStringHandle(instance, service));
    EXPECT_FALSE(fake.FreeStringHandle(instance, service));
    EXPECT_TRUE(fake.FreeStringHandle(instance, topic));
    EXPECT_TRUE(fake.Disconnect(conv));
    EXPECT_FALSE(fake.Disconnect(conv));
    // The entries stand in the order of the calls: the early free, then the three second releases
    // that returned false.
    EXPECT_EQ(fake.errors, (std::vector<std::string>{"FreeDataHandle while its data is accessed",
                                                     "FreeDataHandle of a data handle not live",
                                                     "FreeStringHandle of a handle not live",
                                                     "Disconnect of a conversation not open"}));
    // The counts are unsigned and cannot cancel out, so a sum of zero means that each is zero.
    EXPECT_EQ(fake.LiveStringHandles() + fake.LiveDataHandles() + fake.LiveAccesses() + fake.LiveConversations(), 0u);
}

TEST_F(FakeLedger, AConversationTheServerEndedIsNotTheClientsToEnd)
{
    dde::HConv conv = Open();
    // The callback is told during the call itself; nothing from posted has to run first.
    fake.EndConversation(conv);
    EXPECT_EQ(notifications, (std::vector<uint32_t>{dde::kXtypDisconnect}));
    EXPECT_FALSE(fake.Disconnect(conv));
    EXPECT_EQ(fake.errors.size(), 1u);
    fake.EndConversation(conv); // already over: nothing
    EXPECT_EQ(notifications.size(), 1u);
    fake.FreeStringHandle(instance, service);
    fake.FreeStringHandle(instance, topic);
}

TEST_F(FakeLedger, APokeCompletesLaterAndEveryTransactionIsSeenWithoutRecords)
{
    // With records off, transactions and connects stay empty, so the hook below is the only place
    // the poke can be seen.
    fake.keepRecords = false;
    std::vector<std::string> seen;
    fake.onTransaction = [&](const FakeDdeTransaction& t) { seen.push_back(t.item + ":" + t.data); };
    dde::HConv conv = Open();
    dde::Hsz item = fake.CreateStringHandle(instance, "Macro", dde::kCpWinAnsi);
    // Three bytes with the NUL. The test never frees this handle: after the poke has completed,
    // LiveDataHandles must be 0 without it.
    dde::HData data = fake.CreateDataHandle(instance, "ab", 3, 0, item, 1, 0);
    uint32_t id = 0;
    EXPECT_NE(fake.ClientTransaction(data, conv, item, 1, dde::kXtypPoke, dde::kTimeoutAsync, &id), nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(notifications.empty());
    ASSERT_EQ(posted.size(), 1u);
    posted[0]();
    EXPECT_EQ(notifications, (std::vector<uint32_t>{dde::kXtypXactComplete}));
    // Nine characters: six for "Macro:", two for "ab" and the NUL. The explicit length is needed
    // because a string built from the bare literal would stop at that NUL.
    EXPECT_EQ(seen, (std::vector<std::string>{std::string("Macro:ab\0", 9)}));
    EXPECT_TRUE(fake.transactions.empty());
    EXPECT_TRUE(fake.connects.empty());
    EXPECT_EQ(fake.LiveDataHandles(), 0u);
    fake.FreeStringHandle(instance, item);
    fake.FreeStringHandle(instance, service);
    fake.FreeStringHandle(instance, topic);
    fake.Disconnect(conv);
    fake.Uninitialize(instance);
    EXPECT_EQ(fake.Problems(), "");
}

namespace {

// The fake's connect against what Wine's DdeConnect does when the instance already holds a
// conversation to the server, or the server's thread is busy: what every test that links again
// at such a moment relies on.
enum class Before {
    Nothing,
    SameNamesOpen,
    SameNamesKept,  // the server ended it, untold, and the client could not
    AnyTopicBeside, // the second connect names no topic
    ARequest,       // on a conversation beside; the second connect names no topic, so as not to meet the rule above
    ARequestWhoseConversationWent,
};
struct ConnectCase {
    const char* name;
    Before before;
    unsigned requestMs, sinceMs; // the server takes requestMs over the request, begun sinceMs before
    bool answered;
    uint64_t waitedMs; // the connect held the thread this long (the broadcast alone: 100)
};

// GoogleTest finds this by argument type and prints the case's name in failures, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const ConnectCase& c, std::ostream* out)
{
    *out << c.name;
}

// Runs the fake on a clock of its own. Blocking calls move now forward through onWait without
// delivering anything; only Advance runs what is in due. A reply can therefore fall due during a
// connect and still be undelivered afterwards.
class FakeConnect : public ::testing::TestWithParam<ConnectCase> {
protected:
    FakeConnect()
    {
        fake.clock = [this] { return now; };
        fake.onWait = [this](unsigned ms) { now += ms; }; // dispatching nothing, as Wine's waits
        fake.post = [this](std::function<void()> fn) { due.emplace_back(now, std::move(fn)); };
        fake.postAfter = [this](unsigned ms, std::function<void()> fn) { due.emplace_back(now + ms, std::move(fn)); };
        fake.Initialize(instance, [](uint32_t, uint32_t, dde::HConv, dde::Hsz, dde::Hsz, dde::HData, uintptr_t,
                                     uintptr_t) { return dde::HData{}; }, 0);
        fake.connectDelayMs = 100;
        service = fake.CreateStringHandle(instance, "Vivarium", dde::kCpWinAnsi);
        topic = fake.CreateStringHandle(instance, "Macro", dde::kCpWinAnsi);
        item = fake.CreateStringHandle(instance, "Macro", dde::kCpWinAnsi);
    }
    // Conversations go first, then strings, then the instance, and the ledger must then be empty.
    // The result of Disconnect is not checked, since the SameNamesKept conversation is still in
    // open although the server ended it.
    ~FakeConnect() override
    {
        for (dde::HConv conv : open)
            fake.Disconnect(conv);
        for (dde::Hsz hsz : {service, topic, item})
            fake.FreeStringHandle(instance, hsz);
        fake.Uninitialize(instance);
        EXPECT_EQ(fake.Problems(), "");
    }
    dde::HConv Connect(bool anyTopic = false)
    {
        const dde::HConv conv = fake.Connect(instance, service, anyTopic ? nullptr : topic, nullptr);
        if (conv)
            open.push_back(conv);
        return conv;
    }
    // Returns void because ASSERT_NE needs it; a failure leaves only this helper, not the calling
    // test.
    void Request(dde::HConv conv, unsigned replyMs)
    {
        fake.replyDelayMs = replyMs;
        uint32_t id = 0;
        ASSERT_NE(fake.ClientTransaction(nullptr, conv, item, 1, dde::kXtypRequest, dde::kTimeoutAsync, &id), nullptr);
    }
    // Time passes through the message loop: what falls due is delivered, in order.
    void Advance(uint64_t ms)
    {
        const uint64_t end = now + ms;
        for (;;) {
            // min_element gives the first of equal entries, so work due at the same moment runs in
            // the order it was queued.
            auto next = std::min_element(due.begin(), due.end(),
                                         [](const auto& a, const auto& b) { return a.first < b.first; });
            if (next == due.end() || next->first > end)
                break;
            now = next->first;
            // Moved out and erased before the call, because fn may queue more work and so
            // invalidate the iterator.
            const std::function<void()> fn = std::move(next->second);
            due.erase(next);
            fn();
        }
        now = end;
    }

    FakeDdeml fake;
    uint64_t now = 0;
    std::vector<std::pair<uint64_t, std::function<void()>>> due;
    dde::InstanceId instance = 0;
    dde::Hsz service = nullptr, topic = nullptr, item = nullptr;
    std::vector<dde::HConv> open;
};

} // namespace

TEST_P(FakeConnect, RefusesAndWaitsAsTheLibraryDoes)
{
    bool anyTopic = false;
    switch (GetParam().before) {
    case Before::Nothing: break;
    case Before::SameNamesOpen: ASSERT_NE(Connect(), nullptr); break;
    case Before::SameNamesKept: {
        // The client hears nothing of the end and its Disconnect fails, so the names stay taken
        // and the second connect is refused at once, with 0 ms waited.
        fake.notifyServerDisconnect = false;
        fake.keepEndedConversations = true;
        const dde::HConv conv = Connect();
        fake.EndConversation(conv);
        ASSERT_FALSE(fake.Disconnect(conv));
        break;
    }
    case Before::AnyTopicBeside:
        ASSERT_NE(Connect(), nullptr);
        anyTopic = true;
        break;
    case Before::ARequest:
        Request(Connect(), GetParam().requestMs);
        Advance(GetParam().sinceMs);
        anyTopic = true;
        break;
    case Before::ARequestWhoseConversationWent: {
        const dde::HConv conv = Connect();
        Request(conv, GetParam().requestMs);
        ASSERT_TRUE(fake.Disconnect(conv)); // after waiting 10 s for the server
        // Already ended by hand; a second Disconnect in the destructor would be entered as an
        // error.
        open.clear();
        break;
    }
    }
    // blockedMs is a running total that already holds the set-up's waits, such as 100 ms for the
    // first connect, so only the difference belongs to the second.
    const uint64_t blocked = fake.blockedMs;
    EXPECT_EQ(Connect(anyTopic) != nullptr, GetParam().answered);
    EXPECT_EQ(fake.blockedMs - blocked, GetParam().waitedMs);
}

// What counts is the work left when the second connect starts. With 4000 ms begun 2000 ago, 2000
// are left and it is answered after them; with 10000 begun 6000 ago, 4000 are left and it gives up
// after the broadcast. In the last case the disconnect used 10 s of the 30, leaving 20.
INSTANTIATE_TEST_SUITE_P(
    Rules, FakeConnect,
    ::testing::Values(ConnectCase{"Nothing", Before::Nothing, 0, 0, true, 100},
                      ConnectCase{"SameNamesOpen", Before::SameNamesOpen, 0, 0, false, 0},
                      ConnectCase{"SameNamesKept", Before::SameNamesKept, 0, 0, false, 0},
                      ConnectCase{"AnyTopicBeside", Before::AnyTopicBeside, 0, 0, true, 100},
                      // It takes the broadcast once it is done: 100 ms for the broadcast, 1900 ms for it.
                      ConnectCase{"ServerBusyTwoSeconds", Before::ARequest, 4000, 2000, true, 2000},
                      ConnectCase{"ServerBusySixSeconds", Before::ARequest, 10000, 6000, false, 100},
                      ConnectCase{"ServerDoneAgain", Before::ARequest, 2000, 3000, true, 100},
                      ConnectCase{"ServerBusyAfterItsConversationWent", Before::ARequestWhoseConversationWent, 30000,
                                  0, false, 100}),
    [](const ::testing::TestParamInfo<ConnectCase>& info) { return std::string(info.param.name); });
