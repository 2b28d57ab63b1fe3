#pragma once

// Highlighting a large corpus file with one of our language highlighters (sections, keywords,
// numbers, every record written), beside two benchmark peers in the same run: QScintilla's
// lexer for the language styling the same text (SCI_COLOURISE over the whole document) and,
// when built with KESTO_LEXILLA_PEER, Lexilla's lexer alone on its test document with the
// keywords QScintilla gives it. MB/s of the median of a few runs and the ratios; the bytes of
// dynamic records per source byte; and the peak memory of the loaded, fully highlighted file,
// ours beside QScintilla's, each measured in a process of its own.
#include <functional>
#include <memory>

#include <Qsci/qscilexer.h>

#include "formatting/Highlighter.h"

namespace Lexilla {
class LexerModule;
}

namespace kesto::bench {

struct THighlightBench {
    const char* Program;      // the program's name, for its messages
    const char* CorpusFile;   // in the corpus folder
    const char* Ours;         // what our side is called in the table
    const char* Peer;         // the peers' lexer, by language
    std::function<std::unique_ptr<TKestoHighlighter>()> MakeOurs;
    std::function<QsciLexer*(QObject* Parent)> MakePeer;
    const Lexilla::LexerModule* Lexilla = nullptr;  // none without the peer's sources
};

// PROGRAM CORPUS_DIR: the table; PROGRAM CORPUS_DIR --memory ours|peer: one side's memory.
int RunHighlightBench(int argc, char** argv, const THighlightBench& Bench);

}  // namespace kesto::bench
