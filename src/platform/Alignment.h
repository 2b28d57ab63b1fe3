/*
 * Names three horizontal alignments, numbered from 0: left, right, centre.
 */
#pragma once

namespace kesto {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

}  // namespace kesto
