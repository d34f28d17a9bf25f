/*
 * Fills a key's permutation rows by walking the key with a fixed odd stride.
 */
#include "PermTable.h"

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

void BuildPermRow(const TKeyTable& key, PermIndex row, TPermRow& out)
{
    std::uint8_t pos = PermStart(row);
    const std::uint8_t step = PermStep(row);
    for (std::size_t i = 0; i < KeyLength; ++i) {
        out[i] = key[pos];
        // Wraps mod 256, and an odd step meets every position once: row 257, start 1 and step 3,
        // reads 1, 4, 7.
        pos = static_cast<std::uint8_t>(pos + step);
    }
}

void BuildPermTable(const TKeyTable& key, TPermTable& table)
{
    for (std::size_t n = 0; n < PermRowCount; ++n)
        BuildPermRow(key, static_cast<PermIndex>(n), table[n]);
}

void AdviseHugePages(void* table, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    madvise(table, bytes, MADV_HUGEPAGE);
#else
    (void)table;
    (void)bytes;
#endif
}
