#pragma once

// The highlighter benchmarks: a language highlighter over a 20 MB corpus file (every record
// written), beside QScintilla's lexer for the language (SCI_COLOURISE over the whole text)
// and, when the benchmark is built with Lexilla's sources, Lexilla's lexer alone, in the same
// run; MB/s of the median of a few runs and the ratios; the bytes of dynamic records per
// source byte; and the peak memory of the loaded, fully highlighted file, ours beside
// QScintilla's, each measured in a process of its own. Both peers are measuring instruments
// only.
//
//   PROGRAM CORPUS_DIR      (the folder bench/corpus.sh made)
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"

class QsciLexer;

namespace kesto {
class TKestoHighlighter;
}

namespace kesto::bench {

struct THighlightBench {
    const char* Program;
    const char* CorpusFile;
    // The rows: ours, its section pass, QScintilla, Lexilla.
    const char* Ours;
    const char* Sections;
    const char* Peer;
    const char* Lexilla;
    // Our highlighter, whatever it chains owned by Owned; answers the one to link.
    std::function<TKestoHighlighter&(std::vector<std::unique_ptr<TComponent>>& Owned)> MakeOurs;
    std::function<QsciLexer*()> MakePeerLexer;
    // One run of Lexilla's lexer over the document, in seconds; empty without the peer.
    std::function<double(const std::string& Document)> LexillaRun;
};

// The benchmark's main: runs it, or measures one side's memory when asked by itself.
int RunHighlightBench(const THighlightBench& Bench, int argc, char** argv);

}  // namespace kesto::bench
