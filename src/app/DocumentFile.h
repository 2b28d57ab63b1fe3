#pragma once

// The application's document files: opening a file into the control and saving it back in the
// form it was read in, without ever losing the file on disk.

#include <cstdint>
#include <string>
#include <vector>

#include "control/Kestopad.h"
#include "platform/ReplacingFile.h"

namespace kesto::app {

// How a file was read, kept for saving it back the same way.
struct TFileFormat {
    TEncodingKind Encoding = enUTF8;
    bool WriteBOM = false;
    TKestoLineBreak LineBreak = pbLF;
    friend bool operator==(const TFileFormat&, const TFileFormat&) = default;
};

struct TOpenedFile {
    TFileFormat Format;
    bool CutAtZero = false;  // the file held a zero character and was read only up to it
    // Every way in which saving the unedited text would not give the file's bytes back, each
    // said for the user ("it holds a zero character: ..."); empty when it comes back as it was.
    std::vector<std::string> Changes;
    // Backup copies of this file left beside it by in-place saves that did not end: perhaps
    // the only whole copy of the old text, so they are reported and never removed.
    std::vector<std::string> LeftBackups;
    TFileIdentity Identity;  // the file as it was read
};

// Loads the file into the control: the encoding its byte-order mark names, else UTF-8 when it
// is valid UTF-8, else the byte form; the line-break kind of the file (the control is given
// kpoAutoLineBreak when it lacks it). A file without any line break keeps the control's
// kind. Modified ends false. Failures raise the platform's file errors ("Cannot open file
// ..."); one before any text was read leaves the control as it was. Only regular files are
// opened: a pipe would block and a device may never end. The new files that killed saves of
// this file left beside it are removed.
TOpenedFile OpenDocument(TKestopad& Pad, const std::string& FileName);

// Empties the control for a new text, in the form new files have on this system: UTF-8
// without a mark, LF breaks. The history goes and Modified ends false.
void StartNewText(TKestopad& Pad);

// The format the control holds: the encoding and mark it was last read or saved with, and its
// line break, which the user may have changed since.
TFileFormat CurrentFormat(TKestopad& Pad);

// How many characters of the control's text the encoding cannot carry: outside the byte form
// (ByteFormByte) for ANSI, above U+007F for ASCII, unpaired surrogates for UTF-8; none for the
// UTF-16 forms and UTF-7. A character beyond U+FFFF counts once.
std::int64_t UnencodableCount(TKestopad& Pad, TEncodingKind Encoding);

// Writes the control's text to FileName in Format without ever losing the old file
// (TReplacingFile: the file keeps its owner, permissions, access-control list and attributes,
// and its other names); on any failure the old file is intact and an EWriteError says what
// failed ("Cannot save \"name\": <reason>"). On success the control holds Format
// (CurrentFormat), Modified is false, and the answer is the file as written; on failure the
// control is unchanged.
TFileIdentity SaveDocument(TKestopad& Pad, const std::string& FileName, const TFileFormat& Format);

// Whether the file FileName names now holds other bytes than Known says (another program
// wrote it since), or a file is there where Known says there was none. A file that went away
// has nothing to lose: false.
bool ChangedOnDisk(const std::string& FileName, const TFileIdentity& Known);

// The Save As rule: a name with no extension that does not end with "." gets ".TXT". A dot in
// a folder's name does not count; a name such as ".profile" counts as having one.
std::string WithDefaultExtension(const std::string& FileName);

// A name the save dialog gave: a bare or relative name is taken in Folder (the document's).
std::string ResolvedSaveName(const std::string& FileName, const std::string& Folder);

}  // namespace kesto::app
