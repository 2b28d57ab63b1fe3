#pragma once

// The application's document files: opening a file into the control and saving it back in the
// form it was read in, without ever losing the file on disk.

#include <cstdint>
#include <string>

#include "control/Kestopad.h"

namespace kesto::app {

// How a file was read, kept for saving it back the same way.
struct TFileFormat {
    TEncodingKind Encoding = enUTF8;
    bool WriteBOM = false;
    TKestoLineBreak LineBreak = pbCRLF;
    friend bool operator==(const TFileFormat&, const TFileFormat&) = default;
};

struct TOpenedFile {
    TFileFormat Format;
    bool CutAtZero = false;  // the file held a zero character and was read only up to it
};

// Loads the file into the control: the encoding its byte-order mark names, else UTF-8 when it
// is valid UTF-8, else one byte per character; the line-break kind of the file (the control is
// given kpoAutoLineBreak when it lacks it). A file without any line break keeps the control's
// kind. Modified ends false. Failures raise the platform's file errors ("Cannot open file
// ..."); one before any text was read leaves the control as it was. Only regular files are
// opened: a pipe would block and a device may never end.
TOpenedFile OpenDocument(TKestopad& Pad, const std::string& FileName);

// The format the control holds: the encoding and mark it was last read or saved with, and its
// line break, which the user may have changed since.
TFileFormat CurrentFormat(TKestopad& Pad);

// How many characters of the control's text the encoding cannot carry: above U+00FF for ANSI,
// above U+007F for ASCII, unpaired surrogates for UTF-8; none for the UTF-16 forms and UTF-7.
// A character beyond U+FFFF counts once.
std::int64_t UnencodableCount(TKestopad& Pad, TEncodingKind Encoding);

// Writes the control's text to FileName in Format without ever losing the old file: a new file
// beside it, flushed to disk, then renamed over the old one, keeping the old file's
// permissions (through a symbolic link, the link's target is replaced); on any failure the
// new file is removed, the old one is intact, and an EWriteError says what failed ("Cannot
// save \"name\": <reason>"). On success the control holds Format (CurrentFormat) and
// Modified is false; on failure it is unchanged.
void SaveDocument(TKestopad& Pad, const std::string& FileName, const TFileFormat& Format);

// The Save As rule: a name with no extension that does not end with "." gets ".TXT". A dot in
// a folder's name does not count; a name such as ".profile" counts as having one.
std::string WithDefaultExtension(const std::string& FileName);

}  // namespace kesto::app
