#include "platform/win32/ConditionalMoveTrapTable.h"

#include "platform/win32/Win32.h"

namespace platform::win32 {

namespace {

bool SameName(const BYTE (&a)[IMAGE_SIZEOF_SHORT_NAME], const char (&b)[8])
{
    for (unsigned i = 0; i < IMAGE_SIZEOF_SHORT_NAME; ++i)
        if (a[i] != static_cast<BYTE>(b[i]))
            return false;
    return true;
}

} // namespace

TrapTableHeader* FindTrapTable(const void* imageBase)
{
    auto* const base = static_cast<const BYTE*>(imageBase);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        if (!SameName(section->Name, kTrapSectionName))
            continue;
        const DWORD size = section->Misc.VirtualSize;
        auto* table = reinterpret_cast<TrapTableHeader*>(const_cast<BYTE*>(base) + section->VirtualAddress);
        if (size < sizeof(TrapTableHeader))
            return nullptr;
        for (unsigned k = 0; k < sizeof table->magic; ++k)
            if (table->magic[k] != kTrapTableMagic[k])
                return nullptr;
        if (table->siteCount > (size - sizeof(TrapTableHeader)) / sizeof(TrapSite))
            return nullptr;
        return table;
    }
    return nullptr;
}

TrapSite* FindTrapSite(TrapTableHeader& table, std::uint32_t rva)
{
    // The sites are in address order.
    auto* const sites = reinterpret_cast<TrapSite*>(&table + 1);
    std::uint32_t low = 0;
    std::uint32_t high = table.siteCount;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (sites[middle].rva < rva)
            low = middle + 1;
        else if (sites[middle].rva > rva)
            high = middle;
        else
            return &sites[middle];
    }
    return nullptr;
}

} // namespace platform::win32
