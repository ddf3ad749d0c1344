/*
 * Plays both the DDE client library and the server behind it, in memory, so that a client can be
 * run against scripted answers, delays and failures. Live strings, data blocks, conversations and
 * pending transactions sit in tables keyed by handle or id, and misuse is recorded as error text
 * instead of stopping the run. After Initialize, Connect opens a conversation; ClientTransaction
 * answers at once or queues work, which Serve schedules and Complete reports through the callback.
 * Time passes only through the clock, onWait, post and postAfter hooks, and both waits and
 * callbacks may call back into this object.
 */
#include "platform/testing/FakeDdeml.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace platform::testing {

namespace {

// Handles here are plain numbers in pointer form, used as table keys and not dereferenced.
template <class H>
uintptr_t Key(H handle)
{
    return reinterpret_cast<uintptr_t>(handle);
}
template <class H>
H Handle(uintptr_t key)
{
    return reinterpret_cast<H>(key);
}

// The size check must come first, since this form of std::equal would read past the end of a
// shorter b. The casts matter too: tolower is undefined for negative char values.
bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// What the library answers for a finished poke and a started asynchronous transaction.
const auto kTrue = reinterpret_cast<dde::HData>(uintptr_t{1});

// The library's longest string handle text.
constexpr size_t kMaxName = 255;

} // namespace

// The sum is written out by hand, so a new counter has to be added here to be part of it.
int FakeDdeCalls::Total() const
{
    return initialize + uninitialize + connect + disconnect + endWithoutWaiting + queryConvInfo + createStringHandle +
           freeStringHandle + createDataHandle + accessData + unaccessData + freeDataHandle + clientTransaction +
           abandonTransaction + pingPartner + winExec;
}

FakeDdeml::FakeDdeml() = default;
FakeDdeml::~FakeDdeml() = default;

// An empty result means that nothing is live and no error was recorded. Two strings and one
// conversation left over give "2 string handle(s) live; 1 conversation(s) open". Ask once the
// client has finished its cleanup, as handles still in normal use are listed as well.
std::string FakeDdeml::Problems() const
{
    std::string text;
    const auto add = [&](const std::string& s) { text += (text.empty() ? "" : "; ") + s; };
    if (!strings_.empty())
        add(std::to_string(strings_.size()) + " string handle(s) live");
    if (!data_.empty())
        add(std::to_string(data_.size()) + " data handle(s) live");
    if (liveAccesses_)
        add(std::to_string(liveAccesses_) + " data access(es) not ended");
    if (!convs_.empty())
        add(std::to_string(convs_.size()) + " conversation(s) open");
    for (const auto& e : errors)
        add(e);
    return text;
}

// The call counters and the errors stay.
void FakeDdeml::ClearRecords()
{
    connects.clear();
    transactions.clear();
    winExecs.clear();
}

// Uninitialize changes instance_, so an id kept from an earlier initialization fails here even
// when a new instance is running.
bool FakeDdeml::CheckInstance(dde::InstanceId instance, const char* call)
{
    if (initialized_ && instance == instance_)
        return true;
    Error(std::string(call) + " without an instance");
    return false;
}

// Null means the handle is not live. Otherwise the pointer leads into the table and must not
// outlive the string handle.
const std::string* FakeDdeml::Text(dde::Hsz hsz) const
{
    auto it = strings_.find(Key(hsz));
    return it == strings_.end() ? nullptr : &it->second;
}

FakeDdeml::Conv* FakeDdeml::FindConv(dde::HConv conv)
{
    auto it = convs_.find(Key(conv));
    return it == convs_.end() ? nullptr : &it->second;
}

// No thread sleeps here: the time is added to blockedMs, and onWait may move a virtual clock or
// dispatch messages. A caller must therefore expect its conversation or even the instance to be
// gone afterwards.
void FakeDdeml::Wait(unsigned ms)
{
    blockedMs += ms;
    if (onWait && ms)
        onWait(ms);
}

void FakeDdeml::Post(std::function<void()> fn)
{
    if (!post)
        throw std::logic_error("FakeDdeml::post is not set");
    post(std::move(fn));
}

// A zero delay falls back to Post, so a setup without delays needs only the post hook; a real
// delay without postAfter throws.
void FakeDdeml::PostAfter(unsigned ms, std::function<void()> fn)
{
    if (postAfter)
        postAfter(ms, std::move(fn));
    else if (ms == 0)
        Post(std::move(fn));
    else
        throw std::logic_error("FakeDdeml::postAfter is not set");
}

// Counts conversations the server ended without telling the client and which Disconnect will not
// release. Each test adds 0 or 1, and with keepEndedConversations off the result is 0.
size_t FakeDdeml::KeptConversations() const
{
    size_t kept = 0;
    for (const auto& [key, c] : convs_)
        kept += c.serverGone && !c.notified && keepEndedConversations;
    return kept;
}

// Abandoned transactions are left out although they still hold their place in the queue; waiting
// pings are counted.
size_t FakeDdeml::PendingTransactions() const
{
    size_t open = 0;
    for (const auto& [id, p] : pending_)
        open += !p.abandoned;
    return open;
}

// The server works on one transaction of a conversation at a time, in the order they came;
// each takes its delay once the one before it is done.
uint32_t FakeDdeml::Queue(dde::HConv conv, Pending pending)
{
    // The conversation must be open, as the lookup below is not checked; both callers have found
    // it beforehand. Only the first entry of an empty queue is started here. Later ones wait for
    // Complete to call Serve.
    const uint32_t id = nextTransaction_++;
    pending_.emplace(id, pending);
    Conv* c = FindConv(conv);
    c->queue.push_back(id);
    if (c->queue.size() == 1)
        Serve(conv);
    return id;
}

void FakeDdeml::Serve(dde::HConv conv)
{
    Conv* c = FindConv(conv);
    if (!c || c->queue.empty())
        return;
    const uint32_t id = c->queue.front();
    Pending& p = pending_.at(id);
    // The delay counts from the start of service, not from queueing: two requests of 100 ms queued
    // together at time 0 are due at 100 and 200.
    if (clock) {
        p.startMs = clock();
        p.dueMs = p.startMs + p.delayMs;
    }
    // A transaction that is never answered schedules nothing, so it stays at the front and holds
    // up those queued behind it.
    if (!p.never)
        PostAfter(p.delayMs, [this, id] { Complete(id); });
}

void FakeDdeml::Complete(uint32_t id)
{
    // Scheduled completions are not cancelled when a conversation or the instance ends; the entry
    // is erased instead, and a late call finds nothing.
    auto it = pending_.find(id);
    if (it == pending_.end())
        return;
    // Copied and erased before any outside code runs, so the callback sees the transaction as
    // finished and may change the table freely.
    const Pending p = it->second;
    pending_.erase(it);
    Conv* c = FindConv(p.conv);
    if (!c || c->serverGone || c->notified)
        return; // the answer has nowhere to go
    // Serve schedules only the front entry, so the front is the one being completed.
    c->queue.pop_front();
    // A ping only runs its function and causes no notification. An abandoned transaction does
    // neither, but still lets the queue move on.
    if (p.pinged) {
        p.pinged();
    } else if (!p.abandoned) {
        dde::HData data = nullptr;
        uintptr_t key = 0;
        if (p.answered && p.type == dde::kXtypRequest) {
            // The library's own handle, freed when the notification returns.
            key = NextHandle();
            data_.emplace(key, Block{reply, 0});
            data = Handle<dde::HData>(key);
        } else if (p.answered) {
            data = kTrue;
        }
        // With records off, the index is SIZE_MAX and this test skips the update.
        if (p.record < transactions.size())
            transactions[p.record].succeeded = p.answered;
        if (callback_)
            callback_(dde::kXtypXactComplete, p.format, p.conv, nullptr, nullptr, data, id, 0);
        // Looked up anew because the callback may have freed the block, which is an error: the
        // handle is only lent to the client for the notification. A key of 0 means no block was
        // made, as for a poke or a refused request.
        if (key) {
            auto block = data_.find(key);
            if (block == data_.end()) {
                Error("the data handle of a completed transaction freed by the client");
            } else {
                if (block->second.accesses)
                    Error("the data of a completed transaction still accessed after the notification");
                // Accesses left open were reported just above; taking them off the total keeps
                // Problems from listing them a second time.
                liveAccesses_ -= static_cast<size_t>(block->second.accesses);
                data_.erase(block);
            }
        }
    }
    // Comes last, so that the next queued transaction starts its delay after the callback has
    // returned. Serve finds the conversation again by handle, since the callback may have closed
    // it.
    Serve(p.conv);
}

// onTransaction sees the record before it is moved away, and also when records are not kept.
// ClientTransaction gives Queue the index this push is about to fill, so nothing may be appended
// between the two.
void FakeDdeml::Record(FakeDdeTransaction&& t)
{
    if (onTransaction)
        onTransaction(t);
    if (keepRecords)
        transactions.push_back(std::move(t));
}

// A conversation the server has ended still counts while the client holds its handle, so Connect
// to the same names fails until it is released.
bool FakeDdeml::HoldsConversation(const std::string& serviceName, const std::string& topicName) const
{
    for (const auto& [key, c] : convs_)
        if (SameName(c.service, serviceName) && SameName(c.topic, topicName))
            return true;
    return false;
}

FakeDdeml::Stall FakeDdeml::Busy(const Conv& c) const
{
    // A transaction never answered keeps no thread busy, and a ping takes no time.
    if (c.queue.empty())
        return {};
    const Pending& p = pending_.at(c.queue.front());
    return p.never ? Stall{} : Stall{p.startMs, p.dueMs};
}

// Merges two busy periods into one span, ignoring whatever is already over. At time 250, 100 to
// 300 joined with 200 to 500 gives 100 to 500; had the first ended at 240, the result would be 200
// to 500.
void FakeDdeml::Join(Stall& into, const Stall& stall, uint64_t now)
{
    if (stall.untilMs <= now)
        return;
    if (into.untilMs <= now)
        into = stall;
    else
        into = {std::min(into.sinceMs, stall.sinceMs), std::max(into.untilMs, stall.untilMs)};
}

// The conversations share one server thread, so work on any of them delays a new connect. An end
// time of 0 means idle, which is also the answer without a clock.
FakeDdeml::Stall FakeDdeml::ServerStall() const
{
    Stall stall;
    if (!clock)
        return stall;
    const uint64_t now = clock();
    Join(stall, stallLeft_, now);
    for (const auto& [key, c] : convs_)
        Join(stall, Busy(c), now);
    return stall;
}

// The server goes on working after its conversation is dropped, and stallLeft_ remembers that for
// later connects. Call this before erasing the queue's entries, because Busy looks the front one
// up in pending_.
void FakeDdeml::KeepStall(const Conv& c)
{
    // What the server had queued behind it is not modelled: the client has dropped it.
    if (clock)
        Join(stallLeft_, Busy(c), clock());
}

// A connect's broadcast reaches the server's thread once that looks at its messages: at once
// when it is idle, once it is done with its transaction when it is busy, and not at all while
// it counts as hung.
bool FakeDdeml::ServerTakesConnect()
{
    const Stall stall = ServerStall();
    if (!stall.untilMs)
        return true;
    const uint64_t now = clock();
    // Measured from the start of the whole joined span, so several overlapping transactions can
    // together make the server count as hung.
    if (now - stall.sinceMs > kHungMs)
        return false;
    Wait(static_cast<unsigned>(stall.untilMs - now));
    // Read again because the wait may have dispatched the server's death.
    return running;
}

// ---- Server actions ----

void FakeDdeml::EndConversation(dde::HConv conv)
{
    Conv* c = FindConv(conv);
    // Tests notified and not serverGone: a conversation dropped right after opening is already
    // marked gone when its posted call arrives here.
    if (!c || c->notified)
        return;
    c->serverGone = true;
    KeepStall(*c);
    // A ping waiting behind them goes too: whether the server's window is still there to
    // answer it once its thread runs again is up to the server, and the client must not count
    // on it.
    for (const uint32_t id : c->queue)
        pending_.erase(id);
    c->queue.clear();
    if (!notifyServerDisconnect)
        return; // the client's handle stays, for it to disconnect
    // Set before the callback, so that a Disconnect made from inside it is recorded as an error
    // and a nested end is ignored. The entry itself goes only after the callback returns.
    c->notified = true;
    if (callback_)
        callback_(dde::kXtypDisconnect, 0, conv, nullptr, nullptr, nullptr, 0, 0);
    convs_.erase(Key(conv));
}

void FakeDdeml::EndConversations()
{
    // The handles are collected first because EndConversation erases from the table being walked.
    // One that a callback has closed in the meantime is simply not found.
    std::vector<dde::HConv> open;
    for (const auto& [key, c] : convs_)
        if (!c.notified)
            open.push_back(Handle<dde::HConv>(key));
    for (dde::HConv conv : open)
        EndConversation(conv);
}

void FakeDdeml::ServerDies()
{
    // The client gets no notification. Its conversations stay in the table, marked dead, until it
    // tries to use or disconnect them.
    running = false;
    stallLeft_ = {};
    for (auto& [key, c] : convs_) {
        if (c.serverGone || c.notified)
            continue;
        c.serverDead = true;
        // Waiting pings still get their function run, through the message loop, while ordinary
        // transactions vanish without a completion.
        for (const uint32_t id : c.queue) {
            if (pending_.at(id).pinged)
                Post(std::move(pending_.at(id).pinged));
            pending_.erase(id);
        }
        c.queue.clear();
    }
}

// Picks by opening order, not by handle value. Null when no conversation is left that the client
// has not been told is over.
dde::HConv FakeDdeml::LastConversation() const
{
    const Conv* best = nullptr;
    uintptr_t bestKey = 0;
    for (const auto& [key, c] : convs_)
        if (!c.notified && (!best || c.order > best->order))
            best = &c, bestKey = key;
    return best ? Handle<dde::HConv>(bestKey) : nullptr;
}

// ---- The library ----

uint32_t FakeDdeml::Initialize(dde::InstanceId& instance, dde::Callback callback, uint32_t afCmd)
{
    ++calls.initialize;
    // Recorded as an error, but the call goes on.
    if (afCmd != 0)
        Error("Initialize with afCmd " + std::to_string(afCmd));
    if (initialized_) {
        Error("Initialize twice");
        return dde::kDmlErrDllUsage;
    }
    // A scripted failure leaves the instance uninitialized, so the client may try again.
    if (initializeResult != dde::kDmlErrNoError)
        return initializeResult;
    initialized_ = true;
    callback_ = std::move(callback);
    instance = instance_;
    return dde::kDmlErrNoError;
}

bool FakeDdeml::Uninitialize(dde::InstanceId instance)
{
    ++calls.uninitialize;
    if (!CheckInstance(instance, "Uninitialize"))
        return false;
    // The conversations it kept go with it.
    for (auto it = convs_.begin(); it != convs_.end();)
        if (it->second.serverGone && !it->second.notified && keepEndedConversations)
            it = convs_.erase(it);
        else
            ++it;
    if (!convs_.empty())
        Error("Uninitialize with conversations open");
    // Completions already scheduled will find no entry and do nothing; the new instance number
    // below makes the old id invalid.
    pending_.clear();
    initialized_ = false;
    callback_ = nullptr;
    ++instance_;
    return true;
}

dde::HConv FakeDdeml::Connect(dde::InstanceId instance, dde::Hsz serviceHsz, dde::Hsz topicHsz,
                              const dde::ConvContext* context)
{
    ++calls.connect;
    if (!CheckInstance(instance, "Connect"))
        return nullptr;
    FakeDdeConnect record;
    const std::string* s = serviceHsz ? Text(serviceHsz) : nullptr;
    const std::string* t = topicHsz ? Text(topicHsz) : nullptr;
    // A null handle is allowed and matches any name; only a handle that is not null and not live
    // is an error.
    if ((serviceHsz && !s) || (topicHsz && !t)) {
        Error("Connect with a string handle never handed out");
        return nullptr;
    }
    if (s)
        record.service = *s;
    if (t)
        record.topic = *t;
    if (context)
        record.context = *context;
    // Wine: "This Conv already exists".
    if (!(s && t && HoldsConversation(*s, *t))) {
        // The library waits for the servers' answers to its broadcast.
        Wait(connectDelayMs);
        // A missing name is "any".
        record.answered = running && (!s || SameName(*s, service)) && (!t || SameName(*t, topic)) &&
                          ServerTakesConnect();
        // What the waits dispatched may have ended the instance.
        record.answered = record.answered && initialized_ && instance == instance_;
    }
    // Taken out before the record is moved into the list.
    const bool answered = record.answered;
    if (keepRecords)
        connects.push_back(std::move(record));
    if (!answered) {
        return nullptr;
    }
    // The conversation has the names the server answered with.
    const uintptr_t key = NextHandle();
    // Storing the server's own names means that a conversation opened with "any" also blocks a
    // later connect by those names.
    convs_[key] = Conv{nextOrder_++, service, topic, false, false, false, {}};
    const auto conv = Handle<dde::HConv>(key);
    if (dropAfterOpen) {
        // The server ends it at once; the client hears of it from the message loop.
        convs_[key].serverGone = true;
        // The conversation is already marked gone, so transactions sent before this runs get no
        // answer. The handle is captured, not a pointer, since the client may disconnect first.
        Post([this, conv] { EndConversation(conv); });
    }
    return conv;
}

bool FakeDdeml::Disconnect(dde::HConv conv)
{
    ++calls.disconnect;
    Conv* c = FindConv(conv);
    if (!c || c->notified) {
        Error(c ? "Disconnect of a conversation the server has ended" : "Disconnect of a conversation not open");
        return false;
    }
    if (c->serverGone && keepEndedConversations)
        return false; // kept until the instance ends
    if (c->serverDead) {
        convs_.erase(Key(conv));
        return false; // the terminate could not be posted
    }
    // The server acknowledges once it is done with what it is busy with: Wine waits for that,
    // at most 10 s.
    if (!c->serverGone && !c->queue.empty() && clock) {
        const Pending& busy = pending_.at(c->queue.front());
        // A transaction due at 5000 with the clock at 2000 costs a wait of 3000 ms; one due at
        // 15000 is cut to 10000. One that is never answered costs nothing.
        const uint64_t now = clock();
        if (!busy.never && busy.dueMs > now)
            Wait(static_cast<unsigned>(std::min<uint64_t>(busy.dueMs - now, 10000)));
        KeepStall(*c);
    }
    for (const uint32_t id : c->queue)
        pending_.erase(id);
    convs_.erase(Key(conv));
    return true;
}

bool FakeDdeml::EndWithoutWaiting(dde::HConv conv)
{
    ++calls.endWithoutWaiting;
    Conv* c = FindConv(conv);
    if (!c || c->notified) {
        Error(c ? "EndWithoutWaiting of a conversation the server has ended"
                : "EndWithoutWaiting of a conversation not open");
        return false;
    }
    // The delegated call also counts as a disconnect in the call counters.
    if (c->serverGone || c->serverDead)
        return Disconnect(conv);
    // No wait happens here, so blockedMs does not grow even when the server is busy.
    for (const uint32_t id : c->queue)
        pending_.erase(id);
    convs_.erase(Key(conv));
    return true;
}

uint32_t FakeDdeml::QueryConvInfo(dde::HConv conv, uint32_t, dde::ConvInfo& info)
{
    ++calls.queryConvInfo;
    if (!FindConv(conv)) {
        Error("QueryConvInfo of a conversation not open");
        return 0;
    }
    info.wFmt = conversationInfoFormat;
    // Only serverGone clears the connected status; a conversation whose server has died still
    // reports it.
    info.wStatus = FindConv(conv)->serverGone ? 0 : dde::kStConnected;
    return sizeof info;
}

dde::Hsz FakeDdeml::CreateStringHandle(dde::InstanceId instance, const char* text, int codePage)
{
    ++calls.createStringHandle;
    if (!CheckInstance(instance, "CreateStringHandle"))
        return nullptr;
    if (!text) {
        Error("CreateStringHandle of no text");
        return nullptr;
    }
    // A wrong code page is recorded, but the handle is still made.
    if (codePage != dde::kCpWinAnsi)
        Error("CreateStringHandle in code page " + std::to_string(codePage));
    const size_t length = std::strlen(text);
    // As the library: no handle for an empty text or one longer than it keeps.
    if (length == 0 || length > kMaxName)
        return nullptr;
    // A countdown: a value of 2 makes the next two otherwise valid calls fail, and the third
    // succeeds.
    if (failStringHandles > 0) {
        --failStringHandles;
        return nullptr;
    }
    const uintptr_t key = NextHandle();
    // Each successful call stores its own entry, even for a text already present, and needs its
    // own FreeStringHandle.
    strings_.emplace(key, std::string(text, length));
    return Handle<dde::Hsz>(key);
}

bool FakeDdeml::FreeStringHandle(dde::InstanceId instance, dde::Hsz hsz)
{
    ++calls.freeStringHandle;
    if (!CheckInstance(instance, "FreeStringHandle"))
        return false;
    if (strings_.erase(Key(hsz)) == 0) {
        Error("FreeStringHandle of a handle not live");
        return false;
    }
    return true;
}

dde::HData FakeDdeml::CreateDataHandle(dde::InstanceId instance, const void* source, uint32_t size,
                                       uint32_t offset, dde::Hsz, uint32_t, uint32_t)
{
    ++calls.createDataHandle;
    if (!CheckInstance(instance, "CreateDataHandle"))
        return nullptr;
    if (failDataHandles > 0) {
        --failDataHandles;
        return nullptr;
    }
    Block block;
    // The offset becomes leading zero bytes: offset 4 with size 3 makes a block of 7. Without a
    // source the rest is zeros too, for the client to fill through AccessData.
    block.bytes.assign(offset, '\0');
    if (source)
        block.bytes.append(static_cast<const char*>(source), size);
    else
        block.bytes.append(size, '\0');
    const uintptr_t key = NextHandle();
    data_.emplace(key, std::move(block));
    return Handle<dde::HData>(key);
}

uint8_t* FakeDdeml::AccessData(dde::HData data, uint32_t* size)
{
    ++calls.accessData;
    auto it = data_.find(Key(data));
    if (it == data_.end()) {
        Error("AccessData of a data handle not live");
        return nullptr;
    }
    if (failAccesses > 0) {
        --failAccesses;
        return nullptr;
    }
    // The block's count and the overall total must move together, as Problems reads only the
    // total. The returned pointer leads into the block and ends with it.
    ++it->second.accesses;
    ++liveAccesses_;
    if (size)
        *size = static_cast<uint32_t>(it->second.bytes.size());
    return reinterpret_cast<uint8_t*>(it->second.bytes.data());
}

bool FakeDdeml::UnaccessData(dde::HData data)
{
    ++calls.unaccessData;
    auto it = data_.find(Key(data));
    if (it == data_.end() || it->second.accesses == 0) {
        Error(it == data_.end() ? "UnaccessData of a data handle not live" : "UnaccessData without an access");
        return false;
    }
    --it->second.accesses;
    --liveAccesses_;
    return true;
}

bool FakeDdeml::FreeDataHandle(dde::HData data)
{
    ++calls.freeDataHandle;
    auto it = data_.find(Key(data));
    if (it == data_.end()) {
        Error("FreeDataHandle of a data handle not live");
        return false;
    }
    // The block is freed despite the error, so its open accesses must leave the total as well.
    if (it->second.accesses) {
        Error("FreeDataHandle while its data is accessed");
        liveAccesses_ -= static_cast<size_t>(it->second.accesses);
    }
    data_.erase(it);
    return true;
}

dde::HData FakeDdeml::ClientTransaction(dde::HData data, dde::HConv conv, dde::Hsz item, uint32_t format,
                                        uint32_t type, uint32_t timeout, uint32_t* result)
{
    ++calls.clientTransaction;
    // Cleared first, so that a transaction which fails or runs synchronously leaves no stale id
    // behind.
    if (result)
        *result = 0;
    FakeDdeTransaction t;
    t.type = type;
    t.format = format;
    t.timeout = timeout;
    t.conv = conv;
    if (data) {
        // The library takes the handle over, whatever comes of the transaction.
        auto it = data_.find(Key(data));
        if (it == data_.end()) {
            Error("ClientTransaction with a data handle not live");
        } else {
            if (it->second.accesses)
                Error("ClientTransaction with a data handle being accessed");
            t.hasData = true;
            // The bytes move into the record before the outcome is known, so the client must not
            // free the handle even after a failed call.
            t.data = std::move(it->second.bytes);
            liveAccesses_ -= static_cast<size_t>(it->second.accesses);
            data_.erase(it);
        }
    }
    if (item) {
        if (const std::string* text = Text(item))
            t.item = *text;
        else
            Error("ClientTransaction with an item handle not live");
    }
    Conv* c = FindConv(conv);
    if (!c || c->notified) {
        Error("ClientTransaction on a conversation not open");
        Record(std::move(t));
        return nullptr;
    }

    dde::HData answer = nullptr;
    if (c->serverGone || c->serverDead) {
        // gone: no answer
    } else if (type == dde::kXtypPoke) {
        if (refusePoke) {
            // refused: no answer
        } else if (timeout == dde::kTimeoutAsync) {
            const uint32_t id = Queue(conv, {conv, type, format, pokeDelayMs, true, false, false,
                                             keepRecords ? transactions.size() : SIZE_MAX, {}});
            if (result)
                *result = id;
            answer = kTrue;
        } else {
            // A synchronous poke succeeds at once; pokeDelayMs applies only to asynchronous ones.
            answer = kTrue;
        }
    } else if (type == dde::kXtypRequest) {
        if (timeout == dde::kTimeoutAsync) {
            // Refusal wins over noReply. A refused asynchronous request is still queued, with no
            // delay, and completes with null data.
            const bool never = !refuseRequest && noReply;
            const uint32_t id = Queue(conv, {conv, type, format, refuseRequest ? 0 : replyDelayMs, !refuseRequest,
                                             never, false, keepRecords ? transactions.size() : SIZE_MAX, {}});
            if (result)
                *result = id;
            answer = kTrue;
        } else if (refuseRequest) {
            // refused: no answer
        } else if (noReply || replyDelayMs >= timeout) {
            // A delay equal to the timeout already counts as too late: 500 against 500 waits the
            // full 500 ms and gives no answer.
            Wait(timeout);
        } else {
            Wait(replyDelayMs);
            // The wait may have dispatched a close of this very conversation.
            const Conv* still = FindConv(conv);
            if (still && !still->serverGone) {
                // Unlike the block Complete lends out, this one belongs to the client, and
                // Problems lists it until it is freed.
                const uintptr_t key = NextHandle();
                data_.emplace(key, Block{reply, 0});
                answer = Handle<dde::HData>(key);
            }
        }
    } else {
        Error("transaction type " + std::to_string(type) + ": not scripted");
    }
    // An asynchronous one succeeds when its answer comes.
    t.succeeded = answer != nullptr && timeout != dde::kTimeoutAsync;
    // Recorded after any wait, so transactions sent by handlers during that wait come earlier in
    // the list.
    Record(std::move(t));
    return answer;
}

bool FakeDdeml::PingPartner(dde::HConv conv, std::function<void()> answered)
{
    ++calls.pingPartner;
    Conv* c = FindConv(conv);
    if (!c || c->notified) {
        Error("PingPartner of a conversation not open");
        return false;
    }
    if (c->serverGone || c->serverDead)
        return false; // no window to send to
    // A server that never answers a transaction (noReply) is not busy with it.
    if (c->queue.empty() || pending_.at(c->queue.front()).never) {
        // Posted and not called directly, so the function does not run before PingPartner returns,
        // provided the post hook defers it.
        Post(std::move(answered));
        return true;
    }
    Pending ping{conv, 0, 0, 0, true, false, false, SIZE_MAX, {}};
    // A set function is what marks the entry as a ping for Complete; its type, format and delay
    // are 0.
    ping.pinged = std::move(answered);
    Queue(conv, std::move(ping));
    return true;
}

bool FakeDdeml::AbandonTransaction(dde::InstanceId instance, dde::HConv conv, uint32_t transaction)
{
    ++calls.abandonTransaction;
    if (!CheckInstance(instance, "AbandonTransaction"))
        return false;
    auto it = pending_.find(transaction);
    // The id alone is not enough; it must belong to the conversation given.
    if (it == pending_.end() || it->second.conv != conv) {
        Error("AbandonTransaction of a transaction not pending");
        return false;
    }
    // The server still answers it in its turn; the answer goes nowhere.
    it->second.abandoned = true;
    return true;
}

uint32_t FakeDdeml::WinExec(const char* commandLine, unsigned show)
{
    ++calls.winExec;
    if (keepRecords)
        winExecs.push_back({commandLine ? commandLine : "", show});
    // No process is started. The server begins running only if the script asks for it and the
    // result is a success code; otherwise running keeps its value.
    if (winExecStartsServer && winExecResult >= dde::kWinExecFirstSuccess)
        running = true;
    return winExecResult;
}

} // namespace platform::testing
