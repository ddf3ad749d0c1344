/*
 * Reads, from outside, the trap table that a running trap-made exe keeps in its own memory. The
 * constructor walks the loaded image's PE headers once to the table's section and keeps the
 * table's address and site count; read() then uses both to copy the counts as they stand. The
 * handle is kept as given and not closed here, so it must stay open while the reader is used.
 * describeSince turns two such snapshots into the difference between them.
 */
#include "TrapCounts.h"

#include <psapi.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/win32/ConditionalMoveTrapTable.h"
#include "tests/e2e/driver/Errors.h"
#include "tests/e2e/driver/Handles.h"

namespace e2e {

namespace {

using platform::win32::TrapSite;
using platform::win32::TrapTableHeader;

template <class T>
T readAt(HANDLE process, std::uintptr_t address)
{
    T value{};
    SIZE_T got = 0;
    // A short copy counts as a failure too, so no caller gets a value whose tail is still zero.
    if (!::ReadProcessMemory(process, reinterpret_cast<const void*>(address), &value, sizeof value, &got) ||
        got != sizeof value)
        throw DriverError(lastErrorText("ReadProcessMemory"));
    return value;
}

// Where the process's exe is loaded: its first module, of its 32-bit ones where it is a 32-bit
// process (Wine's module snapshot of a 32-bit process fails for a 64-bit caller).
std::uintptr_t exeBase(HANDLE process)
{
    // Only the first entry is used, so more than 64 modules do no harm: the call fills what fits.
    HMODULE modules[64];
    DWORD needed = 0;
    if (!::EnumProcessModulesEx(process, modules, sizeof modules, &needed, LIST_MODULES_ALL) || needed == 0)
        throw DriverError(lastErrorText("EnumProcessModulesEx"));
    return reinterpret_cast<std::uintptr_t>(modules[0]);
}

} // namespace

TrapTableReader::TrapTableReader(HANDLE process) : process_(process)
{
    const std::uintptr_t base = exeBase(process);
    const auto dos = readAt<IMAGE_DOS_HEADER>(process, base);
    const std::uintptr_t nt = base + static_cast<std::uintptr_t>(dos.e_lfanew);
    const auto file = readAt<IMAGE_FILE_HEADER>(process, nt + 4);
    // The optional header's size differs between 32-bit and 64-bit images, so it is taken from the
    // file header, whose layout is the same in both.
    std::uintptr_t section = nt + 4 + sizeof(IMAGE_FILE_HEADER) + file.SizeOfOptionalHeader;
    for (unsigned i = 0; i < file.NumberOfSections; ++i, section += sizeof(IMAGE_SECTION_HEADER)) {
        const auto header = readAt<IMAGE_SECTION_HEADER>(process, section);
        if (std::memcmp(header.Name, platform::win32::kTrapSectionName, sizeof header.Name) != 0)
            continue;
        table_ = base + header.VirtualAddress;
        const auto table = readAt<TrapTableHeader>(process, table_);
        if (std::memcmp(table.magic, platform::win32::kTrapTableMagic, sizeof table.magic) != 0)
            throw DriverError("the exe's trap section holds no trap table");
        sites_ = table.siteCount;
        return;
    }
    char where[32];
    std::snprintf(where, sizeof where, "%#llx", static_cast<unsigned long long>(base));
    throw DriverError(std::string("the exe loaded at ") + where + " has no trap table: not a trap-made exe");
}

TrapCounts TrapTableReader::read() const
{
    TrapCounts counts;
    // Nothing here stops the process: a trap taken between this read and the next can show at its
    // site but not in total.
    counts.total = readAt<TrapTableHeader>(process_, table_).trapsTaken;
    std::vector<TrapSite> sites(sites_);
    SIZE_T got = 0;
    const SIZE_T size = sites.size() * sizeof(TrapSite);
    if (!::ReadProcessMemory(process_, reinterpret_cast<const void*>(table_ + sizeof(TrapTableHeader)), sites.data(),
                             size, &got) ||
        got != size)
        throw DriverError(lastErrorText("ReadProcessMemory"));
    for (const TrapSite& site : sites) {
        if (site.taken != 0)
            counts.bySite[site.rva] = site.taken;
        if (site.rewritten)
            ++counts.rewritten;
    }
    return counts;
}

std::string TrapCounts::describeSince(const TrapCounts& before) const
{
    std::string out = std::to_string(total - before.total);
    std::string sites;
    for (const auto& [rva, taken] : bySite) {
        const auto earlier = before.bySite.find(rva);
        // A site missing from the earlier snapshot had taken none: 5 now against no entry gives 5,
        // 7 against 5 gives 2.
        const std::uint32_t n = taken - (earlier == before.bySite.end() ? 0 : earlier->second);
        if (n == 0)
            continue;
        char site[40];
        std::snprintf(site, sizeof site, "%s%#x x%u", sites.empty() ? "" : ", ", rva, n);
        sites += site;
    }
    return sites.empty() ? out : out + " (at RVA " + sites + ")";
}

} // namespace e2e
