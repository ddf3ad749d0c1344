// The sit cycle's floor: the least a DDEML client does for one cycle with the game's server.
// Connect to Vivarium/Macro, poke the egg-care macro asynchronously, request the item
// synchronously and free the reply, disconnect. One cycle per tick of a 1-second timer, as
// many cycles as the command line says (default 9). Exit code: the cycles that failed.
#include <windows.h>
#include <ddeml.h>

#include <cstdlib>

namespace {

const char kMacro[] =
    "inst,enum 2 5 2,doif tick eq 0,doif tcar eq 0,doif pose le 3,doif attr eq 195,doif rtyp ne 2,"
    "setv vely -50,tick 100,endi,endi,endi,endi,endi,doif rtyp eq 2,setv vely -250,loop,"
    "rndv var0 -1 1,untl var0 ne 0,mulv var0 80,setv velx var0,endi,next,endm";

// The DDEML callback gets no pointer of ours; the instance it needs lives here.
DWORD instance = 0;

HDDEDATA CALLBACK Callback(UINT type, UINT, HCONV conv, HSZ, HSZ, HDDEDATA, ULONG_PTR data1, ULONG_PTR)
{
    // Wine keeps a finished asynchronous transaction queued until it is abandoned; left there,
    // it swallows the reply of the next synchronous request. It hands the id out as
    // MAKELONG(0, n) but abandons by n alone. On Windows both calls do nothing.
    if (type == XTYP_XACT_COMPLETE && conv) {
        const auto id = static_cast<DWORD>(data1);
        DdeAbandonTransaction(instance, conv, id);
        if (LOWORD(id) == 0 && HIWORD(id) != 0)
            DdeAbandonTransaction(instance, conv, HIWORD(id));
    }
    return nullptr;
}

bool Cycle(HSZ service, HSZ topic, HSZ item)
{
    HCONV conv = DdeConnect(instance, service, topic, nullptr);
    if (!conv)
        return false;
    DWORD transaction = 0;
    const bool poked = DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char*>(kMacro)), sizeof kMacro,
                                            conv, item, CF_TEXT, XTYP_POKE, TIMEOUT_ASYNC, &transaction) != nullptr;
    HDDEDATA reply = DdeClientTransaction(nullptr, 0, conv, item, CF_TEXT, XTYP_REQUEST, 10000, nullptr);
    if (reply)
        DdeFreeDataHandle(reply);
    DdeDisconnect(conv);
    return poked && reply;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    int cycles = std::atoi(commandLine);
    if (cycles <= 0)
        cycles = 9;
    if (DdeInitializeA(&instance, Callback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR)
        return cycles;
    HSZ service = DdeCreateStringHandleA(instance, "Vivarium", CP_WINANSI);
    HSZ topic = DdeCreateStringHandleA(instance, "Macro", CP_WINANSI);
    HSZ item = DdeCreateStringHandleA(instance, "Macro", CP_WINANSI);
    int failed = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 1000, nullptr);
    MSG msg;
    for (int left = cycles; left > 0 && GetMessageA(&msg, nullptr, 0, 0) > 0;) {
        if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == timer) {
            failed += Cycle(service, topic, item) ? 0 : 1;
            --left;
        } else {
            DispatchMessageA(&msg);
        }
    }
    KillTimer(nullptr, timer);
    DdeFreeStringHandle(instance, item);
    DdeFreeStringHandle(instance, topic);
    DdeFreeStringHandle(instance, service);
    DdeUninitialize(instance);
    return failed;
}
