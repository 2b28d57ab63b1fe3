#pragma once

// The recovery file: a copy of a window's unsaved text with what it takes to put the document
// back as it was, so that the text survives a crash of the program.
//
// Its bytes, all numbers little-endian:
//   "KESTOREC"                              8 bytes
//   u32 format version                      1
//   i64 when the copy was begun             milliseconds since 1970 (UTC)
//   u32 n, n bytes                          the document's file name; empty for an untitled text
//   u8 encoding, u8 byte-order mark, u8 line break
//   i32 caret                               a position in the text
//   u64 device, u64 inode, i64 size, i64 modification time (ns), u64 checksum
//                                           the file as it was read or last saved
//   u32 count, then count times u32 n, n bytes
//                                           what saving the file unedited would change (UTF-8)
//   u64 n, 2n bytes                         the text: UTF-16 code units, paragraphs ended by LF
//   u64 checksum                            TChecksum of all the bytes before it

#include <cstdint>
#include <string>
#include <vector>

#include "app/DocumentFile.h"
#include "platform/Exceptions.h"

namespace kesto::app {

inline constexpr char kRecoveryMagic[8] = {'K', 'E', 'S', 'T', 'O', 'R', 'E', 'C'};
inline constexpr std::uint32_t kRecoveryVersion = 1;

// What a recovery file keeps beside the text.
struct TRecoveryHeader {
    std::string FileName;  // empty for an untitled text
    TFileFormat Format;
    std::int32_t Caret = 0;
    TFileIdentity Identity;                // the file as it was read or last saved
    std::vector<std::string> SaveChanges;  // what a save of the file would change, not yet asked about
    std::int64_t WrittenAt = 0;            // when the copy was begun, in milliseconds since 1970 (UTC)
};

struct TRecoveredText {
    TRecoveryHeader Header;
    // The text as the control loads it: UTF-16 little-endian, paragraphs separated by LF.
    std::vector<std::uint8_t> Text;
};

// A file that is no recovery file this program can read, or one that was damaged; the message
// says why ("it is cut short").
class ERecoveryFileError : public EReadError {
public:
    using EReadError::EReadError;
};

// The bytes before the text of a recovery file whose text has TextUnits code units.
std::vector<std::uint8_t> RecoveryHeaderBytes(const TRecoveryHeader& Header, std::uint64_t TextUnits);

// Reads and checks a whole recovery file. Its bytes are outside input: every length is checked
// against the bytes left, every value against its range, the checksum against the bytes. A
// file that fails raises ERecoveryFileError; one that cannot be read, the file errors of
// TFileStream.
TRecoveredText ReadRecoveryFile(const std::string& FileName);

// Puts a recovered text into the control: the text, its encoding, byte-order mark and line
// break, and the caret. The history goes; Modified ends true, since none of it is saved.
void RestoreRecoveredText(TKestopad& Pad, const TRecoveredText& Recovered);

}  // namespace kesto::app
