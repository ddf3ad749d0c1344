/*
 * Walks a loaded image from its DOS header to its section table, taking the first match.
 */
#include "platform/win32/ImageSections.h"

#include "platform/win32/Win32.h"

namespace platform::win32 {

ImageSection FindImageSection(const void* imageBase, const char (&name)[8])
{
    auto* const base = static_cast<std::uint8_t*>(const_cast<void*>(imageBase));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        bool same = true;
        // An eight-character name has no terminating zero, so the whole field is compared; ".text"
        // needs three zeros after it.
        for (unsigned k = 0; k < IMAGE_SIZEOF_SHORT_NAME; ++k)
            same = same && section->Name[k] == static_cast<BYTE>(name[k]);
        // VirtualAddress is an offset in the loaded image, not in the file.
        if (same)
            return {base + section->VirtualAddress, static_cast<std::uint32_t>(section->Misc.VirtualSize)};
    }
    return {};
}

} // namespace platform::win32
