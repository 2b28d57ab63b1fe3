/*
 * Registers in a control the Pascal syntax that the parsing benchmarks work with: first the
 * comment and string sections, then the keywords. Callers run it on a new control before they load
 * and parse the text, so that the passes find the keys in place.
 */
#pragma once

#include "control/Kestopad.h"

namespace kesto::bench {

// A Pascal keyword list with comment and string sections.
inline void AddPascalKeys(TKestopad& pad) {
    TStartStopKeyList& sections = pad.StartStopKeys();
    sections.AddStartStopKey(u"{", u"}", {woMatchCase}, 2, 1, 0, clNone, RGB(0, 0, 128), false);
    sections.AddStartStopKey(u"(*", u"*)", {woMatchCase}, 2, 1, 0, clNone, RGB(0, 0, 128), false);
    // The last argument is true for the line comment and the string, which in Pascal end on the
    // line where they begin, and false for the two bracketed comment forms, which may span lines.
    sections.AddStartStopKey(u"//", u"", {woMatchCase}, 2, 1, 0, clNone, RGB(0, 0, 128), true);
    sections.AddStartStopKey(u"'", u"'", {woMatchCase}, 0, 2, 0, clNone, RGB(128, 0, 0), true);
    // Whole words only, so that "do" is not taken from "double". Unlike the sections, the words
    // are added without woMatchCase, since Pascal keywords may be written in either case.
    for (const char16_t* word :
         {u"and", u"array", u"as", u"asm", u"begin", u"case", u"class", u"const", u"constructor", u"destructor",
          u"dispinterface", u"div", u"do", u"downto", u"else", u"end", u"except", u"exports", u"file", u"finalization",
          u"finally", u"for", u"function", u"goto", u"if", u"implementation", u"in", u"inherited", u"initialization",
          u"inline", u"interface", u"is", u"label", u"library", u"mod", u"nil", u"not", u"object", u"of", u"or", u"out",
          u"packed", u"procedure", u"program", u"property", u"raise", u"record", u"repeat", u"resourcestring", u"set",
          u"shl", u"shr", u"string", u"then", u"threadvar", u"to", u"try", u"type", u"unit", u"until", u"uses", u"var",
          u"while", u"with", u"xor", u"absolute", u"abstract", u"assembler", u"automated", u"cdecl", u"default",
          u"deprecated", u"dynamic", u"export", u"external", u"far", u"forward", u"implements", u"index", u"message",
          u"name", u"near", u"nodefault", u"overload", u"override", u"pascal", u"platform", u"private", u"protected",
          u"public", u"published", u"read", u"readonly", u"register", u"reintroduce", u"safecall", u"stdcall",
          u"stored", u"virtual", u"write", u"writeonly", u"specialize", u"generic", u"operator"})
        pad.Keywords().AddKeyWord(word, {woWholeWordsOnly}, 1, 1, 0, clNone, clNone);
}

}  // namespace kesto::bench
