#pragma once

// Lexilla's lexers alone on its test document (a benchmark peer only, built when CMake's
// KESTO_LEXILLA_PEER names its sources).
#include <chrono>
#include <string>

#include "ILexer.h"
#include "LexerModule.h"
#include "TestDocument.h"

namespace kesto::bench {

// Seconds one lexing of the whole document takes, with its keyword set 0.
inline double LexillaSeconds(const Lexilla::LexerModule& Module, const char* Keywords, const std::string& Document) {
    TestDocument doc;
    doc.Set(Document);
    Scintilla::ILexer5* lexer = Module.Create();
    lexer->WordListSet(0, Keywords);
    const auto start = std::chrono::steady_clock::now();
    lexer->Lex(0, doc.Length(), 0, &doc);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    lexer->Release();
    return seconds;
}

}  // namespace kesto::bench
