#pragma once

#include <string>

namespace kesto::app {

// The text a new window shows: a short welcome, formatted with the in-text style codes.
std::u16string WelcomeText();

}  // namespace kesto::app
