#pragma once
// The traps a running trap-made nestwatch.exe has taken (scripts/trap-cmov): its table's
// counts, read from the process's memory, in all and at each site.
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>

namespace e2e {

struct TrapCounts {
    std::uint32_t total = 0;
    std::map<std::uint32_t, std::uint32_t> bySite; // the site's address in the image: its count, where not 0
    unsigned rewritten = 0;                        // sites the program rewrote at its start: they no longer trap

    // What was taken since `before`: "N (at RVA xM, RVA xM, ...)".
    std::string describeSince(const TrapCounts& before) const;
};

class TrapTableReader {
public:
    // The process's exe and its table; throws DriverError where it has none.
    explicit TrapTableReader(HANDLE process);
    TrapCounts read() const;
    std::uint32_t sites() const { return sites_; }

private:
    HANDLE process_;
    std::uintptr_t table_ = 0; // its address in the process
    std::uint32_t sites_ = 0;
};

} // namespace e2e
