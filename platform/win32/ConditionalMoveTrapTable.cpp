/*
 * Validates the trap section before handing out its header, then finds single sites behind that
 * header by binary search.
 */
#include "platform/win32/ConditionalMoveTrapTable.h"

#include "platform/win32/ImageSections.h"

namespace platform::win32 {

TrapTableHeader* FindTrapTable(const void* imageBase)
{
    const ImageSection section = FindImageSection(imageBase, kTrapSectionName);
    if (!section.begin || section.size < sizeof(TrapTableHeader))
        return nullptr;
    auto* table = reinterpret_cast<TrapTableHeader*>(section.begin);
    for (unsigned k = 0; k < sizeof table->magic; ++k)
        if (table->magic[k] != kTrapTableMagic[k])
            return nullptr;
    // Dividing keeps a huge siteCount from wrapping a product: a 40-byte section has room for (40
    // - 16) / 12 = 2 sites, so a count of 3 gives null.
    if (table->siteCount > (section.size - sizeof(TrapTableHeader)) / sizeof(TrapSite))
        return nullptr;
    return table;
}

TrapSite* FindTrapSite(TrapTableHeader& table, std::uint32_t rva)
{
    // The sites are in address order.
    auto* const sites = reinterpret_cast<TrapSite*>(&table + 1);
    // The range searched is [low, high), so an empty table skips the loop and gives null.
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
