#pragma once
// The DDEML seam: the calls of the DDE Management Library that the platform makes, and the
// system's call that starts a program. platform/win32 calls the real library; platform/testing
// has a scripted fake. The names of the constants follow the library's; the values are its.
#include <cstdint>
#include <functional>

namespace platform::dde {

// Opaque handles, as the library's; null means none.
struct ConvTag;
struct StringTag;
struct DataTag;
using HConv = ConvTag*;
using Hsz = StringTag*;
using HData = DataTag*;
using InstanceId = uint32_t;

// Transaction and notification types.
inline constexpr uint32_t kXtypError = 0x8002;
inline constexpr uint32_t kXtypAdvData = 0x4010;
inline constexpr uint32_t kXtypAdvReq = 0x2022;
inline constexpr uint32_t kXtypAdvStart = 0x1030;
inline constexpr uint32_t kXtypAdvStop = 0x8040;
inline constexpr uint32_t kXtypExecute = 0x4050;
inline constexpr uint32_t kXtypConnect = 0x1062;
inline constexpr uint32_t kXtypConnectConfirm = 0x8072;
inline constexpr uint32_t kXtypXactComplete = 0x8080;
inline constexpr uint32_t kXtypPoke = 0x4090;
inline constexpr uint32_t kXtypRegister = 0x80A2;
inline constexpr uint32_t kXtypRequest = 0x20B0;
inline constexpr uint32_t kXtypDisconnect = 0x80C2;
inline constexpr uint32_t kXtypUnregister = 0x80D2;
inline constexpr uint32_t kXtypWildConnect = 0x20E2;
inline constexpr uint32_t kXtypMonitor = 0x80F2;

// Error codes.
inline constexpr uint32_t kDmlErrNoError = 0;
inline constexpr uint32_t kDmlErrAdvAckTimeout = 0x4000;
inline constexpr uint32_t kDmlErrBusy = 0x4001;
inline constexpr uint32_t kDmlErrDataAckTimeout = 0x4002;
inline constexpr uint32_t kDmlErrDllNotInitialized = 0x4003;
inline constexpr uint32_t kDmlErrDllUsage = 0x4004;
inline constexpr uint32_t kDmlErrExecAckTimeout = 0x4005;
inline constexpr uint32_t kDmlErrInvalidParameter = 0x4006;
inline constexpr uint32_t kDmlErrLowMemory = 0x4007;
inline constexpr uint32_t kDmlErrMemoryError = 0x4008;
inline constexpr uint32_t kDmlErrNotProcessed = 0x4009;
inline constexpr uint32_t kDmlErrNoConvEstablished = 0x400A;
inline constexpr uint32_t kDmlErrPokeAckTimeout = 0x400B;
inline constexpr uint32_t kDmlErrPostMsgFailed = 0x400C;
inline constexpr uint32_t kDmlErrReentrancy = 0x400D;
inline constexpr uint32_t kDmlErrServerDied = 0x400E;
inline constexpr uint32_t kDmlErrSysError = 0x400F;
inline constexpr uint32_t kDmlErrUnadvAckTimeout = 0x4010;
inline constexpr uint32_t kDmlErrUnfoundQueueId = 0x4011;

inline constexpr uint32_t kCfText = 1;
inline constexpr int kCpWinAnsi = 1004;
inline constexpr uint32_t kTimeoutAsync = 0xFFFFFFFF;
inline constexpr uint32_t kQidSync = 0xFFFFFFFF;
// The conversation status bit (CONVINFO.wStatus) that says it is still connected.
inline constexpr uint32_t kStConnected = 0x0001;
// WinExec results below this are failures.
inline constexpr uint32_t kWinExecFirstSuccess = 32;

// The library's CONVCONTEXT, member for member (36 bytes).
struct SecurityQos {
    uint32_t Length = 0;
    int32_t ImpersonationLevel = 0;
    uint8_t ContextTrackingMode = 0;
    uint8_t EffectiveOnly = 0;
};
struct ConvContext {
    uint32_t cb = 0;
    uint32_t wFlags = 0;
    uint32_t wCountryID = 0;
    int32_t iCodePage = 0;
    uint32_t dwLangID = 0;
    uint32_t dwSecurity = 0;
    SecurityQos qos;
};
static_assert(sizeof(ConvContext) == 36);

// The part of the library's CONVINFO that the platform reads.
struct ConvInfo {
    uint32_t wFmt = 0;
    uint32_t wStatus = 0;
};

// The library's callback: (type, format, conversation, hsz1, hsz2, data, data1, data2).
using Callback =
    std::function<HData(uint32_t type, uint32_t format, HConv conv, Hsz hsz1, Hsz hsz2, HData data,
                        uintptr_t data1, uintptr_t data2)>;

class Ddeml {
public:
    virtual ~Ddeml() = default;

    // DdeInitializeA: kDmlErrNoError and the new instance in `instance`, or the error code.
    virtual uint32_t Initialize(InstanceId& instance, Callback callback, uint32_t afCmd) = 0;
    virtual bool Uninitialize(InstanceId instance) = 0;

    virtual HConv Connect(InstanceId instance, Hsz service, Hsz topic, const ConvContext* context) = 0;
    virtual bool Disconnect(HConv conv) = 0;
    // As the program (or the component) ends: ends a conversation whose server is stalled,
    // waiting for nothing. The server is told, and hears of it once its thread runs again; what
    // the library keeps of the conversation (Wine would refuse the instance's later links to the
    // same names), and its instance, go with the process. False when it was not ours.
    virtual bool EndWithoutWaiting(HConv conv) = 0;
    // The bytes copied, 0 on failure.
    virtual uint32_t QueryConvInfo(HConv conv, uint32_t transaction, ConvInfo& info) = 0;

    virtual Hsz CreateStringHandle(InstanceId instance, const char* text, int codePage) = 0;
    virtual bool FreeStringHandle(InstanceId instance, Hsz hsz) = 0;

    virtual HData CreateDataHandle(InstanceId instance, const void* source, uint32_t size, uint32_t offset,
                                   Hsz item, uint32_t format, uint32_t flags) = 0;
    virtual uint8_t* AccessData(HData data, uint32_t* size) = 0;
    virtual bool UnaccessData(HData data) = 0;
    virtual bool FreeDataHandle(HData data) = 0;

    // DdeClientTransaction in its data-handle form: `data` is a data handle that the library
    // takes over, or null for a transaction without data.
    virtual HData ClientTransaction(HData data, HConv conv, Hsz item, uint32_t format, uint32_t type,
                                    uint32_t timeout, uint32_t* result) = 0;

    // Forgets an asynchronous transaction that has not completed: no completion comes for it.
    virtual bool AbandonTransaction(InstanceId instance, HConv conv, uint32_t transaction) = 0;
    // Asks the server's thread for a sign of life without waiting: `answered` runs on this
    // thread, from its message loop, once the server's window has taken a message sent now
    // (after whatever the server was busy with). False when nothing could be sent.
    virtual bool PingPartner(HConv conv, std::function<void()> answered) = 0;

    // The system's WinExec with a show command (platform/ShowCommands.h): 32 or more on success.
    virtual uint32_t WinExec(const char* commandLine, unsigned show) = 0;
};

} // namespace platform::dde
