// The fake library's ledger, which every test of the game link relies on: misuse must show.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/testing/FakeDdeml.h"

using platform::testing::FakeDdeml;
using platform::testing::FakeDdeTransaction;
namespace dde = platform::dde;

// Drives the fake DDE library directly and checks that its ledger of handles, accesses and
// conversations catches misuse. The fixture's post hook stores work in posted instead of running
// it, and its callback logs each notification's type, so a test decides when an asynchronous call
// completes and sees what it announced. Open makes the two string handles and the conversation
// that the tests start from. The fixture has no teardown that gives them back, so the tests do it
// themselves.
class FakeLedger : public ::testing::Test {
protected:
    FakeLedger()
    {
        fake.post = [this](std::function<void()> fn) { posted.push_back(std::move(fn)); };
        fake.Initialize(instance, [this](uint32_t type, uint32_t, dde::HConv, dde::Hsz, dde::Hsz, dde::HData,
                                         uintptr_t, uintptr_t) {
            notifications.push_back(type);
            return dde::HData{};
        }, 0);
    }
    // Call it once per test: service and topic hold one pair of handles, and a second call would
    // write over them.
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
    // The size counts the NUL: "x" is 2 bytes, the figure AccessData must report.
    dde::HData data = fake.CreateDataHandle(instance, "x", 2, 0, nullptr, 1, 0);
    uint32_t size = 0;
    ASSERT_NE(fake.AccessData(data, &size), nullptr);
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(fake.Problems(), "2 string handle(s) live; 1 data handle(s) live; 1 data access(es) not ended; "
                               "1 conversation(s) open");
    // The call succeeds and is still logged as an error. It ends the access too: there is no
    // UnaccessData here, yet LiveAccesses adds nothing to the sum below.
    EXPECT_TRUE(fake.FreeDataHandle(data)); // while accessed
    EXPECT_FALSE(fake.FreeDataHandle(data));
    EXPECT_TRUE(fake.FreeStringHandle(instance, service));
    EXPECT_FALSE(fake.FreeStringHandle(instance, service));
    EXPECT_TRUE(fake.FreeStringHandle(instance, topic));
    EXPECT_TRUE(fake.Disconnect(conv));
    EXPECT_FALSE(fake.Disconnect(conv));
    EXPECT_EQ(fake.errors, (std::vector<std::string>{"FreeDataHandle while its data is accessed",
                                                     "FreeDataHandle of a data handle not live",
                                                     "FreeStringHandle of a handle not live",
                                                     "Disconnect of a conversation not open"}));
    EXPECT_EQ(fake.LiveStringHandles() + fake.LiveDataHandles() + fake.LiveAccesses() + fake.LiveConversations(), 0u);
}

TEST_F(FakeLedger, AConversationTheServerEndedIsNotTheClientsToEnd)
{
    dde::HConv conv = Open();
    fake.EndConversation(conv);
    // The callback ran inside EndConversation; nothing from posted had to be run first.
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
    fake.keepRecords = false;
    std::vector<std::string> seen;
    fake.onTransaction = [&](const FakeDdeTransaction& t) { seen.push_back(t.item + ":" + t.data); };
    dde::HConv conv = Open();
    dde::Hsz item = fake.CreateStringHandle(instance, "Macro", dde::kCpWinAnsi);
    dde::HData data = fake.CreateDataHandle(instance, "ab", 3, 0, item, 1, 0);
    uint32_t id = 0;
    // An asynchronous poke returns non-null and sets the id at once, but its completion waits in
    // posted.
    EXPECT_NE(fake.ClientTransaction(data, conv, item, 1, dde::kXtypPoke, dde::kTimeoutAsync, &id), nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(notifications.empty());
    ASSERT_EQ(posted.size(), 1u);
    posted[0]();
    EXPECT_EQ(notifications, (std::vector<uint32_t>{dde::kXtypXactComplete}));
    // The length 9 is 6 for "Macro:", 2 for "ab" and 1 for the NUL; without it the string would
    // stop before the NUL.
    EXPECT_EQ(seen, (std::vector<std::string>{std::string("Macro:ab\0", 9)}));
    EXPECT_TRUE(fake.transactions.empty());
    EXPECT_TRUE(fake.connects.empty());
    // The test never frees data: the poke took the handle over.
    EXPECT_EQ(fake.LiveDataHandles(), 0u);
    fake.FreeStringHandle(instance, item);
    fake.FreeStringHandle(instance, service);
    fake.FreeStringHandle(instance, topic);
    fake.Disconnect(conv);
    fake.Uninitialize(instance);
    EXPECT_EQ(fake.Problems(), "");
}
