// RequestData: the owned, NUL-terminated copy of the reply, and null on every failure with
// every handle released once.
#include <memory>

#include "DdeFixture.h"
#include "FailingArrayNew.h"

using namespace platform;
namespace dde = platform::dde;

namespace {

struct Reply {
    std::unique_ptr<char[]> buffer;
    explicit operator bool() const { return buffer != nullptr; }
    // The first n bytes of the buffer.
    std::string First(size_t n) const { return std::string(buffer.get(), n); }
};

} // namespace

class RequestTest : public DdeTest {
protected:
    Reply Request(const char* item = "Macro") { return Reply{std::unique_ptr<char[]>(conv->RequestData(item))}; }
};

struct ReplyCase {
    const char* name;
    std::string reply;
};
class ReplyBytes : public RequestTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyBytes, ComeBackWhole_NulsKept_OneNulAfter)
{
    const std::string& bytes = GetParam().reply;
    dde.reply = bytes;
    ASSERT_TRUE(Link());
    const Reply r = Request();
    ASSERT_TRUE(r);
    // Exactly n + 1 bytes are ours to read: the sanitizer checks the last one.
    EXPECT_EQ(r.First(bytes.size() + 1), bytes + '\0');
    ASSERT_EQ(dde.transactions.size(), 1u);
    const auto& t = dde.transactions[0];
    EXPECT_EQ(t.type, dde::kXtypRequest);
    // Started asynchronously; the wait for it is ours, and dispatches.
    EXPECT_EQ(t.timeout, dde::kTimeoutAsync);
    EXPECT_EQ(t.item, "Macro");
    EXPECT_FALSE(t.hasData);
    EXPECT_EQ(dde.LiveDataHandles(), 0u);
    EXPECT_EQ(dde.LiveAccesses(), 0u);
    EXPECT_EQ(dde.calls.unaccessData, 2); // the copy in the notification, then the caller's
    EXPECT_EQ(dde.PendingTransactions(), 0u);
    EXPECT_EQ(dde.LiveStringHandles(), 2u); // the item's went at once
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplyBytes,
                         ::testing::Values(ReplyCase{"Standard", std::string("OK\0", 3)},
                                           ReplyCase{"Empty", ""},
                                           ReplyCase{"NulsInside", std::string("\0a\0\0b", 5)},
                                           ReplyCase{"Large", std::string(70000, 'x')}),
                         [](const auto& p) { return std::string(p.param.name); });

enum class Fault { NoLink, ServerEnded, NoItemHandle, EmptyItem, Refused, NoReply, LateReply, NoAccess, NoBuffer };
struct RequestFailureCase {
    const char* name;
    Fault fault;
    int transactions;
    uint64_t waitedMs;
    int freedData; // data handles the request freed
};
class RequestFailure : public RequestTest, public ::testing::WithParamInterface<RequestFailureCase> {};

TEST_P(RequestFailure, GivesNullAndLeavesNothingBehind)
{
    const RequestFailureCase& c = GetParam();
    if (c.fault != Fault::NoLink) {
        ASSERT_TRUE(Link());
    }
    switch (c.fault) {
    case Fault::ServerEnded: dde.EndConversations(); break;
    case Fault::NoItemHandle: dde.failStringHandles = 1; break;
    case Fault::Refused: dde.refuseRequest = true; break;
    case Fault::NoReply: dde.noReply = true; break;
    case Fault::LateReply: dde.replyDelayMs = 10000; break;
    case Fault::NoAccess: dde.failAccesses = 1; break;
    case Fault::NoBuffer: gamelink_test::FailNextArrayNewOf(dde.reply.size() + 1); break;
    default: break;
    }
    const int before = dde.calls.Total();
    const uint64_t start = platform.ws.Now();
    const Reply r = Request(c.fault == Fault::EmptyItem ? "" : "Macro");
    EXPECT_FALSE(r);
    EXPECT_EQ(dde.calls.clientTransaction, c.transactions);
    EXPECT_EQ(platform.ws.Now() - start, c.waitedMs);
    EXPECT_EQ(dde.calls.freeDataHandle, c.freedData);
    EXPECT_EQ(dde.calls.unaccessData, c.fault == Fault::NoBuffer ? 2 : 0);
    EXPECT_EQ(dde.PendingTransactions(), 0u);
    if (c.fault == Fault::NoLink || c.fault == Fault::ServerEnded) {
        EXPECT_EQ(dde.calls.Total(), before); // no call at all
    }
    EXPECT_EQ(dde.LiveDataHandles(), 0u);
    EXPECT_EQ(dde.LiveAccesses(), 0u);
    EXPECT_EQ(dde.LiveStringHandles(), c.fault == Fault::NoLink ? 0u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, RequestFailure,
                         ::testing::Values(RequestFailureCase{"NoLink", Fault::NoLink, 0, 0, 0},
                                           RequestFailureCase{"ServerEnded", Fault::ServerEnded, 0, 0, 0},
                                           RequestFailureCase{"NoItemHandle", Fault::NoItemHandle, 0, 0, 0},
                                           RequestFailureCase{"EmptyItem", Fault::EmptyItem, 0, 0, 0},
                                           RequestFailureCase{"Refused", Fault::Refused, 1, 0, 0},
                                           RequestFailureCase{"NoReply", Fault::NoReply, 1, 10000, 0},
                                           RequestFailureCase{"LateReply", Fault::LateReply, 1, 10000, 0},
                                           // The notification's copy of the reply fails.
                                           RequestFailureCase{"NoAccess", Fault::NoAccess, 1, 0, 0},
                                           RequestFailureCase{"NoBuffer", Fault::NoBuffer, 1, 0, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RequestTest, AReplyJustInsideTheTimeOutArrives)
{
    dde.replyDelayMs = 9999;
    ASSERT_TRUE(Link());
    const Reply r = Request();
    ASSERT_TRUE(r);
    EXPECT_EQ(platform.ws.Now(), 9999u);
    EXPECT_EQ(r.First(4), std::string("OK\0\0", 4));
}

// Where the system's wait dispatches messages, a tick may close the very conversation the
// request waits on; the request then comes back empty and leaves nothing behind.
TEST_F(RequestTest, AConversationClosedDuringADispatchingWaitGivesNull)
{
    dde.onWait = [this](unsigned ms) { platform.ws.Advance(ms); };
    dde.replyDelayMs = 3000;
    ASSERT_TRUE(Link());
    platform.ws.After(1000, [this] { conv->CloseLink(); });
    const Reply r = Request();
    EXPECT_FALSE(r);
    // The wait ends with the conversation; ending it waited for the busy server's
    // acknowledgement, as Wine's DdeDisconnect does.
    EXPECT_EQ(platform.ws.Now(), 3000u);
    EXPECT_EQ(dde.blockedMs, 2000u);
    EXPECT_EQ(events, (std::vector<std::string>{"open", "close(open)"}));
}

namespace {

struct WaitCase {
    const char* name;
    int timersLeft;   // the window system's timers to give (-1: any number)
    uint32_t timeout; // of the transaction the library got
};
class RequestWait : public RequestTest, public ::testing::WithParamInterface<WaitCase> {};

} // namespace

// The request waits in the program's loop with a timer for its time limit; with no timer to be
// had, it takes the library's own wait, with the same limit, and still gets its reply.
TEST_P(RequestWait, TheReplyComesWithOrWithoutATimer)
{
    dde.replyDelayMs = 3000;
    ASSERT_TRUE(Link());
    platform.ws.timersLeft = GetParam().timersLeft;
    const Reply r = Request();
    ASSERT_TRUE(r);
    EXPECT_EQ(r.First(4), std::string("OK\0\0", 4));
    EXPECT_EQ(platform.ws.Now(), 3000u);
    ASSERT_EQ(dde.transactions.size(), 1u);
    EXPECT_EQ(dde.transactions[0].timeout, GetParam().timeout);
    EXPECT_EQ(dde.PendingTransactions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, RequestWait,
                         ::testing::Values(WaitCase{"InTheLoop", -1, dde::kTimeoutAsync},
                                           WaitCase{"NoTimerLeft", 0, 10000}),
                         [](const auto& p) { return std::string(p.param.name); });
