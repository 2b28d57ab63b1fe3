#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "formatting/EditedKeys.h"
#include "formatting/KeywordList.h"
#include "formatting/StartStopKeyList.h"

namespace kesto {

// The files of the keyword editor: a list as plain text, as a section of an ini file (the
// lists' text form), and as a binary ".kbn" file (a header string, then the lists' stream
// form). Readers take a file's bytes and writers give them, so that the caller writes them
// with a replacing file. The bytes are outside input: a reader either reads all of a list or
// raises with the reason, leaving the list it was given empty; every key it reads keeps only
// the defined bits of its options and style.

using TFileBytes = std::vector<std::uint8_t>;

// Plain text, one key a line: a keyword, or a start key, "|" and its stop key (split at the
// first "|"; without one the line is a start key alone). No attributes: every key gets a new
// record. Read in the encoding its bytes show (a byte-order mark, else UTF-8 when they are,
// else the byte form; half a character of UTF-16 becomes U+FFFD); blank lines are skipped;
// a key longer than the lists allow, or more
// keys than they hold, raise EKestopadError naming the line.
TEditedKeys ReadKeyTextList(std::span<const std::uint8_t> Bytes, bool StartStop);
// UTF-8, each line ended by LF (with a byte-order mark only when the first key begins with
// U+FEFF); empty keys are left out. A key that would read back as
// something else (a line break or half a character in it, a keyword of nothing but blanks,
// "|" in a start key) raises EWriteError naming it.
TFileBytes KeyTextListBytes(const TEditedKeys& Keys, bool StartStop);

// An ini file's section "Keywords" (keyword lists) or "Sections" (start-stop lists), one
// line per key in the text form of List's class (an extended list reads its extra numbers).
// A file without that section, or with a carriage return inside a line of it, raises
// EReadError; a number that does not convert raises EConvertError naming the file's line.
inline constexpr std::u16string_view kKeywordsIniSection = u"Keywords";
inline constexpr std::u16string_view kStartStopIniSection = u"Sections";
void ReadIniKeyList(std::span<const std::uint8_t> Bytes, TKeywordList& List);
void ReadIniKeyList(std::span<const std::uint8_t> Bytes, TStartStopKeyList& List);
// OldFile (empty for a new file) with the list's section rewritten; every other line stays as
// it was. A key that would read as a section header or holds a line break raises
// EConvertError; one holding half a character (which UTF-8 cannot carry) EWriteError.
TFileBytes IniKeyListBytes(std::span<const std::uint8_t> OldFile, const TKeywordList& List);
TFileBytes IniKeyListBytes(std::span<const std::uint8_t> OldFile, const TStartStopKeyList& List);

// A ".kbn" file: the header string "Extended keywords" or "Extended start-stop keys", then
// the list in its stream form, and nothing after it. Another header (or none) raises
// EReadError "File does not contain valid keyword list" ("... start-stop list"); a damaged
// list raises EReadError saying what is wrong.
inline constexpr std::u16string_view kKeywordsFileHeader = u"Extended keywords";
inline constexpr std::u16string_view kStartStopFileHeader = u"Extended start-stop keys";
void ReadBinaryKeyList(std::span<const std::uint8_t> Bytes, TKeywordList& List);
void ReadBinaryKeyList(std::span<const std::uint8_t> Bytes, TStartStopKeyList& List);
TFileBytes BinaryKeyListBytes(const TKeywordList& List);
TFileBytes BinaryKeyListBytes(const TStartStopKeyList& List);

}  // namespace kesto
