#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "formatting/KeywordList.h"
#include "formatting/StartStopKeyList.h"

class QWidget;

namespace kesto {

// Writes a whole file so that the old one is never lost, raising with the reason when it
// cannot; the program provides it (its replacing file).
using TWriteFile = std::function<void(const std::string& FileName, std::span<const std::uint8_t> Bytes)>;

// Edits a keyword list in the keyword editor, modally. Extended shows the scope, priority and
// positional options of the extended lists; without Editable the keys and their matching
// options stay as they are and no list can be loaded. Answers whether the list was changed
// (OK after a change); otherwise the list is left as it was.
bool EditKeywordList(TKeywordList& List, bool Extended, bool Editable, const TWriteFile& WriteFile,
                     QWidget* Parent = nullptr);
// The same for a start-stop list; only an extended list has the File menu.
bool EditStartStopList(TStartStopKeyList& List, bool Extended, const TWriteFile& WriteFile, QWidget* Parent = nullptr);

}  // namespace kesto
