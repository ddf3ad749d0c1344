// Owners for the DDEML handles the server holds; each frees its handle once.
#pragma once

#include <windows.h>
#include <ddeml.h>

#include <span>
#include <stdexcept>
#include <string>
#include <utility>

namespace vivarium {

class DdeError : public std::runtime_error {
public:
    DdeError(const std::string& what, UINT code)
        : std::runtime_error(what + " failed (DDEML error 0x" + hex(code) + ")")
    {
    }

private:
    // Takes the lowest four bits first and puts each digit in front, so 0x1f gives "f", then "1f".
    // The loop body runs before the test, which makes zero come out as "0" and not as an empty
    // string.
    static std::string hex(UINT code)
    {
        static constexpr char digits[] = "0123456789abcdef";
        std::string text;
        do {
            text.insert(text.begin(), digits[code & 0xf]);
            code >>= 4;
        } while (code != 0);
        return text;
    }
};

// Holds one DDEML registration of the calling program. The handle classes below keep only the id
// or handles made with it, so this object has to be built before them and destroyed after them.
class DdeInstance {
public:
    DdeInstance(PFNCALLBACK callback, DWORD flags)
    {
        UINT result = DdeInitializeA(&id_, callback, flags, 0);
        // A throw here means the destructor does not run, so DdeUninitialize is called only for an
        // instance that was really initialised.
        if (result != DMLERR_NO_ERROR)
            throw DdeError("DdeInitialize", result);
    }
    ~DdeInstance() { DdeUninitialize(id_); }
    DdeInstance(const DdeInstance&) = delete;
    DdeInstance& operator=(const DdeInstance&) = delete;

    DWORD id() const { return id_; }

private:
    // Must be zero before DdeInitialize: a non-zero id asks it to change an existing instance and
    // not to create one.
    DWORD id_ = 0;
};

class StringHandle {
public:
    StringHandle(DWORD instance, const char* text)
        : instance_(instance), hsz_(DdeCreateStringHandleA(instance, text, CP_WINANSI))
    {
        if (!hsz_)
            throw DdeError(std::string("DdeCreateStringHandle(") + text + ")", DdeGetLastError(instance));
    }
    ~StringHandle() { DdeFreeStringHandle(instance_, hsz_); }
    StringHandle(const StringHandle&) = delete;
    StringHandle& operator=(const StringHandle&) = delete;

    HSZ get() const { return hsz_; }
    // A null handle matches nothing. DDEML compares the strings without regard to case, so "MACRO"
    // matches "Macro".
    bool matches(HSZ other) const { return other && DdeCmpStringHandles(hsz_, other) == 0; }

private:
    DWORD instance_;
    HSZ hsz_;
};

// Our service name is registered while this lives.
class NameRegistration {
public:
    // The service handle is borrowed and used again to unregister, so its StringHandle must
    // outlive this object.
    NameRegistration(DWORD instance, HSZ service) : instance_(instance), service_(service)
    {
        if (!DdeNameService(instance_, service_, nullptr, DNS_REGISTER))
            throw DdeError("DdeNameService(register)", DdeGetLastError(instance_));
    }
    ~NameRegistration() { DdeNameService(instance_, service_, nullptr, DNS_UNREGISTER); }
    NameRegistration(const NameRegistration&) = delete;
    NameRegistration& operator=(const NameRegistration&) = delete;

private:
    DWORD instance_;
    HSZ service_;
};

// A data handle we created. Handing it back from the callback passes it to
// DDEML, which frees it; release() says so.
class DataHandle {
public:
    // DDEML copies the bytes and only reads them, which is why the const_cast is acceptable.
    // Creation failure does not throw; it leaves a null handle for the caller to test.
    DataHandle(DWORD instance, std::span<const unsigned char> bytes, HSZ item, UINT format)
        : hdata_(DdeCreateDataHandle(instance, const_cast<unsigned char*>(bytes.data()),
                                     static_cast<DWORD>(bytes.size()), 0, item, format, 0))
    {
    }
    ~DataHandle()
    {
        if (hdata_)
            DdeFreeDataHandle(hdata_);
    }
    DataHandle(const DataHandle&) = delete;
    DataHandle& operator=(const DataHandle&) = delete;

    explicit operator bool() const { return hdata_ != nullptr; }
    // Clears the member as it returns the handle, so the destructor does not free what DDEML now
    // owns.
    HDDEDATA release() { return std::exchange(hdata_, nullptr); }

private:
    HDDEDATA hdata_;
};

// Read access to a data handle DDEML lent us (a poke's); it stays DDEML's.
class DataAccess {
public:
    explicit DataAccess(HDDEDATA hdata) : hdata_(hdata)
    {
        DWORD size = 0;
        data_ = hdata_ ? DdeAccessData(hdata_, &size) : nullptr;
        // A null handle or a failed access ends as an empty span, and the destructor then has
        // nothing to unaccess.
        size_ = data_ ? size : 0;
    }
    ~DataAccess()
    {
        if (data_)
            DdeUnaccessData(hdata_);
    }
    DataAccess(const DataAccess&) = delete;
    DataAccess& operator=(const DataAccess&) = delete;

    // The view points into DDEML's memory and is valid only while this object lives; copy the
    // bytes to keep them longer.
    std::span<const unsigned char> bytes() const { return {data_, size_}; }

private:
    HDDEDATA hdata_;
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace vivarium
