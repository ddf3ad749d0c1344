/*
 * Finds out whether a DDE server answers by trying to connect to it as a client and hanging up at
 * once. ddeServerAnswers runs the attempt on a short-lived thread, where connects sets up a DDEML
 * instance, two string handles and the conversation, and takes them down in reverse order.
 */
#include "DdeProbe.h"

#include "Errors.h"

#include <windows.h>

#include <ddeml.h>

#include <exception>
#include <thread>

namespace e2e {
namespace {

// DDEML requires a callback, but a client that only connects has nothing to answer.
HDDEDATA CALLBACK ignore(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR)
{
    return nullptr;
}

class Instance {
public:
    Instance()
    {
        if (DdeInitializeA(&id_, ignore, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR)
            throw DriverError("DdeInitialize failed");
    }
    ~Instance() { DdeUninitialize(id_); }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    DWORD id() const { return id_; }

private:
    // Must be zero going into DdeInitialize, which takes another value as an instance to
    // initialise again.
    DWORD id_ = 0;
};

class Name {
public:
    Name(DWORD instance, const std::string& text)
        : instance_(instance), hsz_(DdeCreateStringHandleA(instance, text.c_str(), CP_WINANSI))
    {
    }
    ~Name()
    {
        if (hsz_)
            DdeFreeStringHandle(instance_, hsz_);
    }
    Name(const Name&) = delete;
    Name& operator=(const Name&) = delete;
    HSZ get() const { return hsz_; }

private:
    DWORD instance_;
    HSZ hsz_;
};

bool connects(const std::string& service, const std::string& topic)
{
    Instance instance;
    Name s(instance.id(), service);
    Name t(instance.id(), topic);
    // Declared last so that it is destroyed first: the conversation ends before its strings are
    // freed and the instance is uninitialised.
    struct Conversation {
        HCONV hconv;
        ~Conversation()
        {
            if (hconv)
                DdeDisconnect(hconv);
        }
    } conv{DdeConnect(instance.id(), s.get(), t.get(), nullptr)};
    return conv.hconv != nullptr;
}

} // namespace

bool ddeServerAnswers(const std::string& service, const std::string& topic)
{
    // On a thread of its own, whose windows go with it: Wine's DDEML leaves behind the window
    // of a connect that no server took, which would be a window of the test's thread.
    bool answered = false;
    std::exception_ptr failure;
    std::thread([&] {
        try {
            answered = connects(service, topic);
        } catch (...) {
            // An exception leaving the thread function would end the whole program, so it is
            // carried over and thrown again in the caller after the join.
            failure = std::current_exception();
        }
    }).join();
    if (failure)
        std::rethrow_exception(failure);
    return answered;
}

} // namespace e2e
