#include "platform/testing/FakeDdeml.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace platform::testing {

namespace {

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

int FakeDdeCalls::Total() const
{
    return initialize + uninitialize + connect + disconnect + queryConvInfo + createStringHandle +
           freeStringHandle + createDataHandle + accessData + unaccessData + freeDataHandle + clientTransaction +
           winExec;
}

FakeDdeml::FakeDdeml() = default;
FakeDdeml::~FakeDdeml() = default;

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

void FakeDdeml::ClearRecords()
{
    connects.clear();
    transactions.clear();
    winExecs.clear();
}

bool FakeDdeml::CheckInstance(dde::InstanceId instance, const char* call)
{
    if (initialized_ && instance == kInstance)
        return true;
    Error(std::string(call) + " without an instance");
    return false;
}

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

void FakeDdeml::Wait(unsigned ms)
{
    if (onWait && ms)
        onWait(ms);
}

void FakeDdeml::Post(std::function<void()> fn)
{
    if (!post)
        throw std::logic_error("FakeDdeml::post is not set");
    post(std::move(fn));
}

void FakeDdeml::Record(FakeDdeTransaction&& t)
{
    if (onTransaction)
        onTransaction(t);
    if (keepRecords)
        transactions.push_back(std::move(t));
}

// ---- Server actions ----

void FakeDdeml::EndConversation(dde::HConv conv)
{
    Conv* c = FindConv(conv);
    if (!c || c->notified)
        return;
    c->serverGone = true;
    if (!notifyServerDisconnect)
        return; // the client's handle stays, for it to disconnect
    c->notified = true;
    if (callback_)
        callback_(dde::kXtypDisconnect, 0, conv, nullptr, nullptr, nullptr, 0, 0);
    convs_.erase(Key(conv));
}

void FakeDdeml::EndConversations()
{
    std::vector<dde::HConv> open;
    for (const auto& [key, c] : convs_)
        if (!c.notified)
            open.push_back(Handle<dde::HConv>(key));
    for (dde::HConv conv : open)
        EndConversation(conv);
}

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
    if (afCmd != 0)
        Error("Initialize with afCmd " + std::to_string(afCmd));
    if (initialized_) {
        Error("Initialize twice");
        return dde::kDmlErrDllUsage;
    }
    if (initializeResult != dde::kDmlErrNoError)
        return initializeResult;
    initialized_ = true;
    callback_ = std::move(callback);
    instance = kInstance;
    return dde::kDmlErrNoError;
}

bool FakeDdeml::Uninitialize(dde::InstanceId instance)
{
    ++calls.uninitialize;
    if (!CheckInstance(instance, "Uninitialize"))
        return false;
    if (!convs_.empty())
        Error("Uninitialize with conversations open");
    initialized_ = false;
    callback_ = nullptr;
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
    // The library waits for the servers' answers to its broadcast.
    Wait(connectDelayMs);
    // A missing name is "any".
    record.answered = running && (!s || SameName(*s, service)) && (!t || SameName(*t, topic));
    const bool answered = record.answered;
    if (keepRecords)
        connects.push_back(std::move(record));
    if (!answered) {
        return nullptr;
    }
    const uintptr_t key = NextHandle();
    convs_[key] = Conv{nextOrder_++};
    const auto conv = Handle<dde::HConv>(key);
    if (dropAfterOpen) {
        // The server ends it at once; the client hears of it from the message loop.
        convs_[key].serverGone = true;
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
    if (codePage != dde::kCpWinAnsi)
        Error("CreateStringHandle in code page " + std::to_string(codePage));
    const size_t length = std::strlen(text);
    // As the library: no handle for an empty text or one longer than it keeps.
    if (length == 0 || length > kMaxName)
        return nullptr;
    if (failStringHandles > 0) {
        --failStringHandles;
        return nullptr;
    }
    const uintptr_t key = NextHandle();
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
    if (c->serverGone) {
        // gone: no answer
    } else if (type == dde::kXtypPoke) {
        if (refusePoke) {
            // refused: no answer
        } else if (timeout == dde::kTimeoutAsync) {
            const uint32_t id = nextTransaction_++;
            if (result)
                *result = id;
            answer = kTrue;
            Post([this, conv, format, id] {
                const Conv* live = FindConv(conv);
                if (live && !live->notified && callback_)
                    callback_(dde::kXtypXactComplete, format, conv, nullptr, nullptr, kTrue, id, 0);
            });
        } else {
            answer = kTrue;
        }
    } else if (type == dde::kXtypRequest) {
        if (timeout == dde::kTimeoutAsync) {
            Error("asynchronous request: not scripted");
        } else if (refuseRequest) {
            // refused: no answer
        } else if (noReply || replyDelayMs >= timeout) {
            Wait(timeout);
        } else {
            Wait(replyDelayMs);
            // The wait may have dispatched a close of this very conversation.
            const Conv* still = FindConv(conv);
            if (still && !still->serverGone) {
                const uintptr_t key = NextHandle();
                data_.emplace(key, Block{reply, 0});
                answer = Handle<dde::HData>(key);
            }
        }
    } else {
        Error("transaction type " + std::to_string(type) + ": not scripted");
    }
    t.succeeded = answer != nullptr;
    Record(std::move(t));
    return answer;
}

uint32_t FakeDdeml::WinExec(const char* commandLine, unsigned show)
{
    ++calls.winExec;
    if (keepRecords)
        winExecs.push_back({commandLine ? commandLine : "", show});
    if (winExecStartsServer && winExecResult >= dde::kWinExecFirstSuccess)
        running = true;
    return winExecResult;
}

} // namespace platform::testing
