#pragma once

#include <functional>
#include <memory>
#include <string>

#include "control/Kestopad.h"

namespace kesto::test {

// Lays out and parses whatever an edit left pending, as painting the whole text would.
void ParsePending(TKestopad& pad);

// Compares pad's dynamic attributes, paragraph by paragraph and field by field (key lengths
// included), with those of a fresh control made by makeFresh, loaded with pad's text and parsed
// once: the first difference, or an empty string when they agree.
std::string ParseDifference(TKestopad& pad, const std::function<std::unique_ptr<TKestopad>()>& makeFresh);

}  // namespace kesto::test
