#pragma once
// The test backend of the DDEML seam: one scripted server (by default the game's, "Vivarium"
// / "Macro", answering every request with "OK" and its NUL), and a ledger of every handle,
// data access and conversation handed out and released. Releasing something twice, or
// something never handed out, is recorded in `errors`; Problems() sums up what is wrong.
//
// A test scripts the server through the settings below before or between calls. Time passes
// only through `onWait` (a blocking request or connect), and notifications (a poke's
// completion, a server ending a conversation after it opened) are delivered later through
// `post`; the TestPlatform wires both to its virtual window system.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Ddeml.h"

namespace platform::testing {

// How often each call of the seam was made.
struct FakeDdeCalls {
    int initialize = 0;
    int uninitialize = 0;
    int connect = 0;
    int disconnect = 0;
    int endWithoutWaiting = 0;
    int queryConvInfo = 0;
    int createStringHandle = 0;
    int freeStringHandle = 0;
    int createDataHandle = 0;
    int accessData = 0;
    int unaccessData = 0;
    int freeDataHandle = 0;
    int clientTransaction = 0;
    int abandonTransaction = 0;
    int pingPartner = 0;
    int winExec = 0;
    // Every call, WinExec included.
    int Total() const;
};

struct FakeDdeConnect {
    std::string service; // "" for no handle (any service)
    std::string topic;
    std::optional<dde::ConvContext> context; // empty when none was passed
    bool answered = false;
};

struct FakeDdeTransaction {
    uint32_t type = 0;
    std::string item;
    uint32_t format = 0;
    bool hasData = false; // a data handle came with it
    std::string data;     // its bytes
    uint32_t timeout = 0;
    dde::HConv conv = nullptr;
    bool succeeded = false; // non-null result
};

struct FakeWinExec {
    std::string command;
    unsigned show = 0;
};

class FakeDdeml : public dde::Ddeml {
public:
    FakeDdeml();
    ~FakeDdeml() override;

    // ---- The scripted server ----
    bool running = true;              // answers connects to service/topic
    unsigned connectDelayMs = 0;      // a connect takes this long to be answered, through onWait
    std::string service = "Vivarium"; // names it answers to, either case
    std::string topic = "Macro";
    bool refusePoke = false;          // the poke transaction returns null
    bool refuseRequest = false;       // the request returns null at once
    bool noReply = false;             // the request waits its whole time-out, then returns null
    std::string reply{"OK\0", 3};     // the bytes of every answered request, NULs allowed
    unsigned replyDelayMs = 0;        // a request waits this long for its reply (>= time-out: none)
    unsigned pokeDelayMs = 0;         // the server takes this long over a poke; what follows waits
    bool dropAfterOpen = false;       // the server ends each conversation right after it opened
    uint32_t conversationInfoFormat = 0; // what QueryConvInfo reports as wFmt

    // ---- The library's rules: Wine's (8.0 and 10.0 alike), and Windows' where known ----
    // Whether the client hears of a conversation the server ended (XTYP_DISCONNECT), as on
    // Windows. false: as Wine, it is not told, and only its next transaction fails.
    bool notifyServerDisconnect = true;
    // As Wine: a conversation the server ended without the client being told stays in the
    // instance (and so refuses connects, below); Disconnect fails for it until the instance
    // ends. Only with notifyServerDisconnect off.
    bool keepEndedConversations = false;
    // Always, as Wine: a connect fails at once, broadcasting nothing, while the instance holds a
    // client conversation with the same service and topic, connected or not: one ending late,
    // one the server ended, one of a server that died (DdeConnect looks it up with
    // WDML_FindConv first). A name passed as no handle matches none. Whether Windows' library
    // refuses it too is not known here.
    // Always: a server whose thread is busy with a transaction (its delay) takes no connect
    // before it is done. As Wine: the connect's broadcast (SendMessageTimeoutW with
    // SMTO_ABORTIFHUNG and no time limit) passes over a thread that has taken no message for
    // more than kHungMs (the wineserver's is_queue_hung), and waits, through onWait, for one
    // busy less long until it is done, however long that takes (measured: 18 s, 2 s into a
    // stall of 20 s). How Windows' library waits for a busy server is not known here.
    static constexpr unsigned kHungMs = 5000;

    // ---- The library failing ----
    uint32_t initializeResult = dde::kDmlErrNoError; // what Initialize returns
    int failStringHandles = 0; // the next N string handle creations fail
    int failDataHandles = 0;   // the next N data handle creations fail
    int failAccesses = 0;      // the next N AccessData calls fail

    // ---- WinExec ----
    uint32_t winExecResult = 2; // 2: file not found
    bool winExecStartsServer = false; // a result >= 32 sets `running`

    // ---- Hooks ----
    // Delivers a notification later (TestPlatform: VirtualWindowSystem::Post).
    std::function<void(std::function<void()>)> post;
    // Delivers one after ms milliseconds (TestPlatform: VirtualWindowSystem::After); without
    // it, only notifications due at once can be delivered.
    std::function<void(unsigned ms, std::function<void()>)> postAfter;
    // Lets the time of a blocking call pass (TestPlatform: AdvanceWithoutDispatch, as Wine's
    // DDEML; set it to Advance for Windows' dispatching wait): a request without a loop to
    // wait in, a Disconnect while the server is busy (as Wine's, which waits up to 10 s for
    // the server's acknowledgement), and a connect's broadcast.
    std::function<void(unsigned ms)> onWait;
    // The time now, for how long the server is still busy (TestPlatform: the virtual clock).
    std::function<uint64_t()> clock;
    // Sees every transaction as it is made; with keepRecords false the only record of it.
    std::function<void(const FakeDdeTransaction&)> onTransaction;
    bool keepRecords = true; // false: connects, transactions and WinExecs are not stored

    // ---- Server actions ----
    // Ends the conversation from the server's side now: its transactions fail from here on,
    // and XTYP_DISCONNECT comes through the callback, after which the handle is dead. With
    // notifyServerDisconnect off nothing comes, and the client still has to disconnect it.
    // A transaction the server is busy with keeps its thread busy to its end all the same.
    // Does nothing for a conversation that has already ended.
    void EndConversation(dde::HConv conv);
    // Ends every open conversation that way.
    void EndConversations();
    // The server's process ends (it is killed, say) and `running` goes off. It posts no
    // terminate, so the library still takes its conversations as connected; what its thread
    // had pending is never answered, but a ping that waited for it is answered by the system
    // as the thread goes (Wine's server replies for a receiver that is gone, and the sender's
    // callback runs). Such a conversation cannot be ended properly: Disconnect fails at once,
    // as Wine's cannot post the terminate, and the library forgets it all the same.
    void ServerDies();
    // The most recently opened conversation still alive, or null.
    dde::HConv LastConversation() const;

    // ---- The record ----
    FakeDdeCalls calls;
    std::vector<FakeDdeConnect> connects;
    std::vector<FakeDdeTransaction> transactions;
    std::vector<FakeWinExec> winExecs;
    std::vector<std::string> errors; // misuse of the library, in words
    uint64_t blockedMs = 0;          // time that blocking calls held the thread

    size_t LiveStringHandles() const { return strings_.size(); }
    size_t LiveDataHandles() const { return data_.size(); }
    size_t LiveAccesses() const { return liveAccesses_; }
    size_t LiveConversations() const { return convs_.size(); }
    // Conversations the server ended that the instance still keeps (keepEndedConversations).
    size_t KeptConversations() const;
    // Asynchronous transactions started and neither completed nor abandoned.
    size_t PendingTransactions() const;
    bool Initialized() const { return initialized_; }
    // Empty when nothing is live and no error was recorded; else what is wrong.
    std::string Problems() const;
    void ClearRecords();

    // ---- dde::Ddeml ----
    uint32_t Initialize(dde::InstanceId& instance, dde::Callback callback, uint32_t afCmd) override;
    bool Uninitialize(dde::InstanceId instance) override;
    dde::HConv Connect(dde::InstanceId instance, dde::Hsz service, dde::Hsz topic,
                       const dde::ConvContext* context) override;
    bool Disconnect(dde::HConv conv) override;
    // As the Win32 seam: the end posted, nothing waited for; one the server ended, or whose
    // server has died, is disconnected as Disconnect does.
    bool EndWithoutWaiting(dde::HConv conv) override;
    uint32_t QueryConvInfo(dde::HConv conv, uint32_t transaction, dde::ConvInfo& info) override;
    dde::Hsz CreateStringHandle(dde::InstanceId instance, const char* text, int codePage) override;
    bool FreeStringHandle(dde::InstanceId instance, dde::Hsz hsz) override;
    dde::HData CreateDataHandle(dde::InstanceId instance, const void* source, uint32_t size, uint32_t offset,
                                dde::Hsz item, uint32_t format, uint32_t flags) override;
    uint8_t* AccessData(dde::HData data, uint32_t* size) override;
    bool UnaccessData(dde::HData data) override;
    bool FreeDataHandle(dde::HData data) override;
    dde::HData ClientTransaction(dde::HData data, dde::HConv conv, dde::Hsz item, uint32_t format, uint32_t type,
                                 uint32_t timeout, uint32_t* result) override;
    bool AbandonTransaction(dde::InstanceId instance, dde::HConv conv, uint32_t transaction) override;
    bool PingPartner(dde::HConv conv, std::function<void()> answered) override;
    uint32_t WinExec(const char* commandLine, unsigned show) override;

    // The first instance Initialize hands out; each later one gets the next number.
    static constexpr dde::InstanceId kInstance = 1;
    dde::InstanceId Instance() const { return instance_; }

private:
    struct Block {
        std::string bytes;
        int accesses = 0;
    };
    struct Conv {
        uint64_t order;
        std::string service, topic;
        bool serverGone = false; // ended by the server; the notification may still be on its way
        bool notified = false;   // XTYP_DISCONNECT delivered
        bool serverDead = false; // the server's process ended without ending it (ServerDies)
        std::deque<uint32_t> queue; // asynchronous transactions, served in order by the server
    };
    // An asynchronous transaction the server works on.
    struct Pending {
        dde::HConv conv;
        uint32_t type;
        uint32_t format;
        unsigned delayMs;
        bool answered;       // a reply (request) or an acknowledgement (poke) comes
        bool never = false;  // the server never answers it
        bool abandoned = false;
        size_t record = SIZE_MAX; // index in `transactions`
        std::function<void()> pinged; // a ping: answered in its turn, with no notification
        uint64_t startMs = 0;         // when the server began on it
        uint64_t dueMs = 0;           // when its answer comes, once the server works on it
    };
    // The server's thread busy with a transaction, from its last look at its messages.
    struct Stall {
        uint64_t sinceMs = 0, untilMs = 0; // untilMs 0: not busy
    };

    uintptr_t NextHandle() { return nextHandle_++; }
    bool CheckInstance(dde::InstanceId instance, const char* call);
    const std::string* Text(dde::Hsz hsz) const;
    Conv* FindConv(dde::HConv conv);
    void Wait(unsigned ms);
    void Post(std::function<void()> fn);
    void PostAfter(unsigned ms, std::function<void()> fn);
    uint32_t Queue(dde::HConv conv, Pending pending);
    void Serve(dde::HConv conv);
    void Complete(uint32_t id);
    void Record(FakeDdeTransaction&& t);
    bool HoldsConversation(const std::string& serviceName, const std::string& topicName) const;
    Stall Busy(const Conv& c) const;
    static void Join(Stall& into, const Stall& stall, uint64_t now);
    Stall ServerStall() const;
    // A conversation goes while its server is busy with one of its transactions: the server
    // stays busy with it.
    void KeepStall(const Conv& c);
    bool ServerTakesConnect();
    void Error(std::string what) { errors.push_back(std::move(what)); }

    dde::Callback callback_;
    bool initialized_ = false;
    uintptr_t nextHandle_ = 0x1000;
    uint64_t nextOrder_ = 0;
    uint32_t nextTransaction_ = 1;
    size_t liveAccesses_ = 0;
    std::unordered_map<uintptr_t, std::string> strings_;
    std::unordered_map<uintptr_t, Block> data_;
    std::unordered_map<uintptr_t, Conv> convs_;
    std::unordered_map<uint32_t, Pending> pending_;
    Stall stallLeft_; // the server's work for conversations that have gone
    dde::InstanceId instance_ = kInstance;
};

} // namespace platform::testing
