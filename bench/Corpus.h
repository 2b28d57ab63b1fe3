#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kesto::bench {

// Lines of real source text: the C and C++ headers of this machine, in a fixed order, repeated
// when there are fewer than count.
std::vector<std::u16string> HeaderLines(std::size_t count);

}  // namespace kesto::bench
