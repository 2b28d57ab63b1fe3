#pragma once

#include <cstddef>

#include "textstore/ParagraphsList.h"

namespace kesto::bench {

// The memory the dynamic records take, and the extended paragraph records they need.
struct TRecordBytes {
    std::size_t records = 0, extended = 0;
};

inline TRecordBytes RecordBytes(TParagraphsList& list) {
    TRecordBytes bytes;
    for (std::int32_t p = 0; p < list.Count(); ++p) {
        const ParInfo* par = list.ParPtr(p);
        if (!ParIsExtended(par)) continue;
        bytes.extended += sizeof(ParExtraInfo);
        bytes.records += par->ParExtra->DynCodes.capacity() * sizeof(DynInfoRec);
    }
    return bytes;
}

}  // namespace kesto::bench
