#pragma once

namespace kesto {

// Marks copied text as a column block: one byte, 2. Editors that exchange column blocks use
// this name, so blocks travel between them and this control.
inline constexpr const char* kColumnBlockFormat = "MSDEVColumnSelect";
inline constexpr unsigned char kColumnBlockMark = 2;

}  // namespace kesto
