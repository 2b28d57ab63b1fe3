/*
 * Manages the lifetime of shared style records and converts them to and from a fixed byte image.
 * In memory DynOffset counts the holders of a record: a clone starts at 1 and each release takes
 * one away until the last frees it. Writer and reader use the same little-endian offsets, so a
 * change to one must be made in the other.
 */
#include "textstore/DynInfo.h"

#include "platform/ByteOrder.h"

namespace kesto {

DynInfoRec NullDyn;

DynInfoRec* DynClone(const DynInfoRec& rec) {
    auto* copy = new DynInfoRec(rec);
    copy->DynOffset = 1;
    return copy;
}

void DynRelease(DynInfoRec* rec) {
    // NullDyn is a static object, so it must never reach delete, and its count is left alone.
    if (rec == nullptr || rec == &NullDyn) return;
    if (rec->DynOffset <= 1)
        delete rec;
    else
        --rec->DynOffset;
}

TDynInfoImage WriteDynInfoImage(const DynInfoRec& rec) {
    TDynInfoImage image{};
    std::uint8_t* p = image.data();
    PutLE32(p + 0, static_cast<std::uint32_t>(rec.DynOffset));
    p[4] = rec.DynStyle;
    p[5] = static_cast<std::uint8_t>(rec.Level);
    p[6] = static_cast<std::uint8_t>(rec.CollpsLevel);
    p[7] = static_cast<std::uint8_t>(rec.CollpsState.Bits());
    PutLE32(p + 8, static_cast<std::uint32_t>(rec.Backgnd));
    PutLE32(p + 12, static_cast<std::uint32_t>(rec.Foregnd));
    PutLE32(p + 16, static_cast<std::uint32_t>(rec.Context));
    PutLE16(p + 20, static_cast<std::uint16_t>(rec.Cursor));
    // Two-byte entries from offset 22 must stop before StartKlen at 54, which leaves room for 16.
    for (int i = 0; i < kKeyLevels; ++i) PutLE16(p + 22 + 2 * i, static_cast<std::uint16_t>(rec.KeyIndex[i]));
    PutLE16(p + 54, rec.StartKlen);
    PutLE16(p + 56, rec.StopKLen);
    return image;
}

DynInfoRec ReadDynInfoImage(std::span<const std::uint8_t, DynInfoImageSize> image) {
    const std::uint8_t* p = image.data();
    DynInfoRec rec;
    rec.DynOffset = static_cast<std::int32_t>(GetLE32(p + 0));
    rec.DynStyle = p[4];
    // The cast through a signed byte brings negative values back: 0xFF reads as -1.
    rec.Level = static_cast<std::int8_t>(p[5]);
    rec.CollpsLevel = static_cast<std::int8_t>(p[6]);
    rec.CollpsState = dInfoCollpsStates::FromBits(p[7]);
    rec.Backgnd = static_cast<TColor>(GetLE32(p + 8));
    rec.Foregnd = static_cast<TColor>(GetLE32(p + 12));
    rec.Context = static_cast<std::int32_t>(GetLE32(p + 16));
    rec.Cursor = static_cast<std::int16_t>(GetLE16(p + 20));
    for (int i = 0; i < kKeyLevels; ++i) rec.KeyIndex[i] = static_cast<std::int16_t>(GetLE16(p + 22 + 2 * i));
    rec.StartKlen = GetLE16(p + 54);
    rec.StopKLen = GetLE16(p + 56);
    return rec;
}

}  // namespace kesto
