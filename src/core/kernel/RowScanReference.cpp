// The plain byte-by-byte comparison every faster path is checked against.
// It is built portable, at -O2 and without vector flags, as a plain port of
// the search would be.

#include "KernelPaths.h"

namespace keykernel {

void ScanRowsReference(const TPermTable& rows, const TPermTable& columns, unsigned first,
                       unsigned count, RowRecords* out)
{
    for (unsigned r = 0; r < count; ++r) {
        const TPermRow& row = rows[first + r];
        RowRecords& records = out[r];
        records.size = 0;
        unsigned best = 0;
        for (unsigned column = 0; column < PermRowCount; ++column) {
            const TPermRow& other = columns[column];
            unsigned common = 0;
            for (unsigned i = 0; i < KeyLength; ++i)
                common += row[i] == other[i] ? 1u : 0u;
            if (common > best) {
                best = common;
                records.items[records.size++] = {static_cast<std::uint16_t>(column),
                                                 static_cast<std::uint16_t>(common)};
                if (common == KeyLength)
                    break;
            }
        }
    }
}

} // namespace keykernel
