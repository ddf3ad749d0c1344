#include "platform/win32/Win32Ddeml.h"

#include "platform/win32/CurrentFolder.h"
#include "platform/win32/NewerCalls.h"

#include <windows.h>
#include <dde.h>
#include <ddeml.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace platform::win32 {

namespace {

static_assert(dde::kXtypError == XTYP_ERROR && dde::kXtypAdvData == XTYP_ADVDATA && dde::kXtypAdvReq == XTYP_ADVREQ &&
              dde::kXtypAdvStart == XTYP_ADVSTART && dde::kXtypAdvStop == XTYP_ADVSTOP &&
              dde::kXtypExecute == XTYP_EXECUTE && dde::kXtypConnect == XTYP_CONNECT &&
              dde::kXtypConnectConfirm == XTYP_CONNECT_CONFIRM && dde::kXtypXactComplete == XTYP_XACT_COMPLETE &&
              dde::kXtypPoke == XTYP_POKE && dde::kXtypRegister == XTYP_REGISTER &&
              dde::kXtypRequest == XTYP_REQUEST && dde::kXtypDisconnect == XTYP_DISCONNECT &&
              dde::kXtypUnregister == XTYP_UNREGISTER && dde::kXtypWildConnect == XTYP_WILDCONNECT &&
              dde::kXtypMonitor == XTYP_MONITOR);
static_assert(dde::kDmlErrNoError == DMLERR_NO_ERROR && dde::kDmlErrAdvAckTimeout == DMLERR_ADVACKTIMEOUT &&
              dde::kDmlErrBusy == DMLERR_BUSY && dde::kDmlErrDataAckTimeout == DMLERR_DATAACKTIMEOUT &&
              dde::kDmlErrDllNotInitialized == DMLERR_DLL_NOT_INITIALIZED &&
              dde::kDmlErrDllUsage == DMLERR_DLL_USAGE && dde::kDmlErrExecAckTimeout == DMLERR_EXECACKTIMEOUT &&
              dde::kDmlErrInvalidParameter == DMLERR_INVALIDPARAMETER &&
              dde::kDmlErrLowMemory == DMLERR_LOW_MEMORY && dde::kDmlErrMemoryError == DMLERR_MEMORY_ERROR &&
              dde::kDmlErrNotProcessed == DMLERR_NOTPROCESSED &&
              dde::kDmlErrNoConvEstablished == DMLERR_NO_CONV_ESTABLISHED &&
              dde::kDmlErrPokeAckTimeout == DMLERR_POKEACKTIMEOUT &&
              dde::kDmlErrPostMsgFailed == DMLERR_POSTMSG_FAILED && dde::kDmlErrReentrancy == DMLERR_REENTRANCY &&
              dde::kDmlErrServerDied == DMLERR_SERVER_DIED && dde::kDmlErrSysError == DMLERR_SYS_ERROR &&
              dde::kDmlErrUnadvAckTimeout == DMLERR_UNADVACKTIMEOUT &&
              dde::kDmlErrUnfoundQueueId == DMLERR_UNFOUND_QUEUE_ID);
static_assert(dde::kCfText == CF_TEXT && dde::kCpWinAnsi == CP_WINANSI && dde::kTimeoutAsync == TIMEOUT_ASYNC &&
              dde::kQidSync == QID_SYNC);

// The portable context is the library's, member for member.
static_assert(sizeof(dde::ConvContext) == sizeof(CONVCONTEXT));
static_assert(offsetof(dde::ConvContext, iCodePage) == offsetof(CONVCONTEXT, iCodePage));
static_assert(offsetof(dde::ConvContext, qos) == offsetof(CONVCONTEXT, qos));
static_assert(offsetof(dde::ConvContext, qos.EffectiveOnly) == offsetof(CONVCONTEXT, qos.EffectiveOnly));

template <class To, class From>
To As(From handle)
{
    return reinterpret_cast<To>(handle);
}

// The enumeration's list, and what failed while the system enumerated into it.
struct WindowList {
    std::vector<HWND> windows;
    DeferredFailure failures;
};

// The classes of Wine's DDE client conversation windows (8.0 and 10.0).
bool IsDdeClientWindow(HWND hwnd)
{
    char name[32] = {};
    if (!::GetClassNameA(hwnd, name, sizeof name))
        return false;
    return ::lstrcmpiA(name, "WineDdeClientA") == 0 || ::lstrcmpiA(name, "WineDdeClientW") == 0;
}

// Of the system's calling convention (a lambda would be cdecl on i686).
BOOL CALLBACK AddDdeClientWindow(HWND hwnd, LPARAM list)
{
    auto& into = *reinterpret_cast<WindowList*>(list);
    return CalledBySystem(into.failures, FALSE, [&] {
        if (IsDdeClientWindow(hwnd))
            into.windows.push_back(hwnd);
        return TRUE;
    });
}

// This thread's top-level DDE client windows; none where the system cannot say. A list that
// could not be made whole is no list: its failure is raised once the enumeration is behind it.
std::vector<HWND> DdeClientWindows()
{
    WindowList list;
    if (const auto enumerate = Newer().EnumThreadWindows)
        enumerate(::GetCurrentThreadId(), &AddDdeClientWindow, reinterpret_cast<LPARAM>(&list));
    list.failures.RaiseKept();
    return std::move(list.windows);
}

} // namespace

struct Win32DdemlCallback {
    // DDEML's callback gets no pointer of ours, and the process has exactly one instance of
    // ours: the callback finds the Win32Ddeml that set it up here.
    static Win32Ddeml* current;

    static HDDEDATA CALLBACK Function(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                      ULONG_PTR data1, ULONG_PTR data2)
    {
        if (!current)
            return nullptr;
        return As<HDDEDATA>(current->Deliver(type, format, As<dde::HConv>(conv), As<dde::Hsz>(hsz1),
                                             As<dde::Hsz>(hsz2), As<dde::HData>(data), data1, data2));
    }

    // The system calls it on our thread once the partner has taken the ping.
    static VOID CALLBACK PingAnswered(HWND, UINT, ULONG_PTR number, LRESULT)
    {
        if (current)
            current->Answered(number);
    }
};

Win32Ddeml* Win32DdemlCallback::current = nullptr;

Win32Ddeml::~Win32Ddeml()
{
    if (Win32DdemlCallback::current == this)
        Win32DdemlCallback::current = nullptr;
}

void Win32Ddeml::Answered(uintptr_t number)
{
    CalledBySystem(failures_, 0, [&] {
        const auto ping = std::find_if(pings_.begin(), pings_.end(), [&](const auto& p) { return p.first == number; });
        if (ping == pings_.end())
            return 0; // its record went with the instance
        const std::function<void()> answered = std::move(ping->second);
        pings_.erase(ping);
        answered();
        return 0;
    });
}

dde::HData Win32Ddeml::Deliver(uint32_t type, uint32_t format, dde::HConv conv, dde::Hsz hsz1, dde::Hsz hsz2,
                               dde::HData data, uintptr_t data1, uintptr_t data2)
{
    return CalledBySystem(failures_, dde::HData{nullptr}, [&]() -> dde::HData {
        if (type == XTYP_XACT_COMPLETE && conv) {
            // Wine's DDEML (8.0) keeps a finished asynchronous transaction at the head of its
            // conversation's queue until someone abandons it. The next synchronous transaction
            // on that conversation then has its reply (a request's WM_DDE_DATA) taken for a
            // second acknowledgement of the old one and dropped: the request fails only after
            // its whole time-out with DMLERR_POKEACKTIMEOUT, and this notice comes twice.
            // Abandoning the finished transaction here, before anyone hears of it, clears the
            // queue: a poke-then-request cycle takes milliseconds instead of 10 s. On Windows
            // the transaction is already gone and the call does nothing.
            AbandonTransaction(instance_, conv, static_cast<uint32_t>(data1));
        }
        return callback_ ? callback_(type, format, conv, hsz1, hsz2, data, data1, data2) : nullptr;
    });
}

uint32_t Win32Ddeml::Initialize(dde::InstanceId& instance, dde::Callback callback, uint32_t afCmd)
{
    if (Win32DdemlCallback::current && Win32DdemlCallback::current != this)
        return DMLERR_DLL_USAGE;
    Win32DdemlCallback::current = this;
    callback_ = std::move(callback);
    DWORD id = 0;
    const UINT result = DdeInitializeA(&id, &Win32DdemlCallback::Function, afCmd, 0);
    if (result != DMLERR_NO_ERROR) {
        callback_ = nullptr;
        Win32DdemlCallback::current = nullptr;
        return result;
    }
    instance_ = id;
    instance = id;
    return DMLERR_NO_ERROR;
}

bool Win32Ddeml::Uninitialize(dde::InstanceId instance)
{
    // Its last callbacks still come through while it runs. An instance with a conversation left
    // to the process's end is left with it: the library would end that conversation first,
    // waiting for its stalled server (Wine's DdeUninitialize calls DdeDisconnect for each).
    const bool left = instance == instance_ && leftToProcessEnd_;
    const bool done = left || DdeUninitialize(instance) != FALSE;
    if (instance == instance_) {
        instance_ = 0;
        callback_ = nullptr;
        // A partner that never answered leaves its ping's record; the instance takes it along.
        pings_.clear();
        if (Win32DdemlCallback::current == this)
            Win32DdemlCallback::current = nullptr;
        // Wine frees the instance but not the conversations it could not end, whose windows
        // would stay, one per conversation, for as long as the process runs.
        for (void* window : lingering_)
            ::DestroyWindow(static_cast<HWND>(window));
        lingering_.clear();
    }
    return done;
}

dde::HConv Win32Ddeml::Connect(dde::InstanceId instance, dde::Hsz service, dde::Hsz topic,
                               const dde::ConvContext* context)
{
    CONVCONTEXT native;
    if (context)
        std::memcpy(&native, context, sizeof native);
    // Wine's DdeConnect (8.0 and 10.0) leaves behind the window it made for the conversation
    // when no server takes it: a window more each failed link for as long as the process runs
    // (8640 a day of probes with no game, from a handle table the whole session shares), each
    // one visited by every DDE broadcast there. The DDE client windows this thread gained during
    // a connect that made no conversation are that one; Windows leaves none. Any other window
    // made meanwhile (the broadcast runs sent messages and callbacks) is someone else's.
    const std::vector<HWND> before = DdeClientWindows();
    const HCONV conv = DdeConnect(instance, As<HSZ>(service), As<HSZ>(topic), context ? &native : nullptr);
    if (!conv)
        for (HWND window : DdeClientWindows())
            if (std::find(before.begin(), before.end(), window) == before.end())
                ::DestroyWindow(window);
    return As<dde::HConv>(conv);
}

bool Win32Ddeml::Disconnect(dde::HConv conv)
{
    // Wine ends only a conversation that is still connected. One that the server ended is
    // kept (its window too) and answers nothing but its information.
    CONVINFO native{};
    native.cb = sizeof native;
    const bool known = DdeQueryConvInfo(As<HCONV>(conv), QID_SYNC, &native) != 0;
    if (DdeDisconnect(As<HCONV>(conv)))
        return true;
    if (known && native.hwnd && !(native.wStatus & ST_CONNECTED))
        lingering_.push_back(native.hwnd);
    return false;
}

bool Win32Ddeml::EndWithoutWaiting(dde::HConv conv)
{
    // Wine's DdeDisconnect waits up to 10 s for a stalled server's answering terminate, taking
    // nothing else off the queue, and its DdeUninitialize ends each conversation still there
    // that way; what Windows' library does with a stalled partner is not known here. The
    // protocol's own end needs neither: the terminate posted from the conversation's window to
    // the server's, which the server's library takes as the client's end (its XTYP_DISCONNECT)
    // once its thread runs again, on either system. The library's record of the conversation,
    // and the instance, then go with the process, which ends next.
    CONVINFO info{};
    info.cb = sizeof info;
    if (!DdeQueryConvInfo(As<HCONV>(conv), QID_SYNC, &info))
        return false;
    // One the server ended, or whose server has gone (the post fails), ends at once.
    if (!(info.wStatus & ST_CONNECTED) ||
        !::PostMessageA(info.hwndPartner, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(info.hwnd), 0))
        return Disconnect(conv);
    leftToProcessEnd_ = true;
    return true;
}

uint32_t Win32Ddeml::QueryConvInfo(dde::HConv conv, uint32_t transaction, dde::ConvInfo& info)
{
    CONVINFO native{};
    native.cb = sizeof native;
    const UINT copied = DdeQueryConvInfo(As<HCONV>(conv), transaction, &native);
    if (copied) {
        info.wFmt = native.wFmt;
        info.wStatus = native.wStatus;
    }
    return copied;
}

dde::Hsz Win32Ddeml::CreateStringHandle(dde::InstanceId instance, const char* text, int codePage)
{
    return As<dde::Hsz>(DdeCreateStringHandleA(instance, text, codePage));
}

bool Win32Ddeml::FreeStringHandle(dde::InstanceId instance, dde::Hsz hsz)
{
    return DdeFreeStringHandle(instance, As<HSZ>(hsz)) != FALSE;
}

dde::HData Win32Ddeml::CreateDataHandle(dde::InstanceId instance, const void* source, uint32_t size,
                                        uint32_t offset, dde::Hsz item, uint32_t format, uint32_t flags)
{
    // The library only reads the source.
    auto* bytes = static_cast<LPBYTE>(const_cast<void*>(source));
    return As<dde::HData>(DdeCreateDataHandle(instance, bytes, size, offset, As<HSZ>(item), format, flags));
}

uint8_t* Win32Ddeml::AccessData(dde::HData data, uint32_t* size)
{
    DWORD length = 0;
    LPBYTE bytes = DdeAccessData(As<HDDEDATA>(data), &length);
    if (size)
        *size = bytes ? static_cast<uint32_t>(length) : 0;
    return bytes;
}

bool Win32Ddeml::UnaccessData(dde::HData data)
{
    return DdeUnaccessData(As<HDDEDATA>(data)) != FALSE;
}

bool Win32Ddeml::FreeDataHandle(dde::HData data)
{
    return DdeFreeDataHandle(As<HDDEDATA>(data)) != FALSE;
}

dde::HData Win32Ddeml::ClientTransaction(dde::HData data, dde::HConv conv, dde::Hsz item, uint32_t format,
                                         uint32_t type, uint32_t timeout, uint32_t* result)
{
    // A data handle travels in the data pointer, its size given as -1.
    LPBYTE bytes = data ? As<LPBYTE>(data) : nullptr;
    const DWORD size = data ? 0xFFFFFFFF : 0;
    DWORD status = 0;
    HDDEDATA answer = DdeClientTransaction(bytes, size, As<HCONV>(conv), As<HSZ>(item), format, type, timeout, &status);
    if (result)
        *result = static_cast<uint32_t>(status);
    return As<dde::HData>(answer);
}

bool Win32Ddeml::AbandonTransaction(dde::InstanceId instance, dde::HConv conv, uint32_t transaction)
{
    const bool done = DdeAbandonTransaction(instance, As<HCONV>(conv), transaction) != FALSE;
    // Wine hands the id out as MAKELONG(0, n), to the callback and to the caller alike, but
    // abandons by n alone, so it takes the second call. Only for an id of that shape: 0 would
    // abandon every transaction of the conversation.
    if (LOWORD(transaction) == 0 && HIWORD(transaction) != 0)
        DdeAbandonTransaction(instance, As<HCONV>(conv), HIWORD(transaction));
    return done;
}

bool Win32Ddeml::PingPartner(dde::HConv conv, std::function<void()> answered)
{
    CONVINFO info{};
    info.cb = sizeof info;
    if (!DdeQueryConvInfo(As<HCONV>(conv), QID_SYNC, &info) || !info.hwndPartner)
        return false;
    // The system's callback carries the ping's number: an answer that comes after its record
    // went (with the instance) finds nothing.
    const uintptr_t number = nextPing_++;
    pings_.emplace_back(number, std::move(answered));
    if (!::SendMessageCallbackA(info.hwndPartner, WM_NULL, 0, 0, &Win32DdemlCallback::PingAnswered, number)) {
        pings_.pop_back();
        return false;
    }
    return true;
}

uint32_t Win32Ddeml::WinExec(const char* commandLine, unsigned show)
{
    // The command names the server by file name only. Without this switch the system would
    // also look for it in the current directory, which may be any folder the player started
    // us from (Downloads, say); our own folder, the system folders and the PATH stay in the
    // search. Windows from Server 2003 and Vista on, and Wine, honour it for the process that
    // sets it.
    ::SetEnvironmentVariableA("NoDefaultCurrentDirectoryInExePath", "1");
    if (Newer().NeedCurrentDirectoryForExePathA)
        return ::WinExec(commandLine, show);
    // 95, 98, ME, NT 4.0, 2000 and XP ignore it: there our own folder is the current one for the call, so
    // the current folder searched is the one searched first anyway, and the server begins in
    // it. Where it cannot be made current, nothing is started.
    const ProgramFolderAsCurrent ownFolder;
    if (!ownFolder.Changed())
        return ERROR_PATH_NOT_FOUND;
    return ::WinExec(commandLine, show);
}

} // namespace platform::win32
