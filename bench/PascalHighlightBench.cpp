// Highlighting the 20 MB Pascal corpus file with the Pascal highlighter (sections, keywords,
// numbers, every record written), beside two benchmark peers in the same run: QScintilla's
// Pascal lexer styling the same text (SCI_COLOURISE over the whole document) and Lexilla's
// Pascal lexer alone on its test document (when built with KESTO_LEXILLA_PEER). MB/s of the
// median of a few runs and the ratios; the bytes of dynamic records per source byte; and the
// peak memory of the loaded, fully highlighted file, ours beside QScintilla's, each measured in
// a process of its own.
//
//   pascal_highlight_bench CORPUS_DIR      (the folder bench/corpus.sh made)
#include <QApplication>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "RecordBytes.h"
#include "control/Kestopad.h"
#include "highlighters/OOPHighlighter.h"

#ifdef KESTO_LEXILLA_PEER
#include "ILexer.h"
#include "LexerModule.h"
#include "TestDocument.h"
extern const Lexilla::LexerModule lmPascal;
#endif

namespace kesto {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 3;

// The keyword set QScintilla 2.13 gives its Pascal lexer, for Lexilla alone to do the same work.
const char* const kPeerKeywords =
    "absolute abstract and array as asm assembler automated begin case cdecl class const constructor delayed "
    "deprecated destructor dispid dispinterface div do downto dynamic else end except experimental export exports "
    "external far file final finalization finally for forward function goto helper if implementation in inherited "
    "initialization inline interface is label library message mod near nil not object of on operator or out "
    "overload override packed pascal platform private procedure program property protected public published raise "
    "record reference register reintroduce repeat resourcestring safecall sealed set shl shr static stdcall strict "
    "string then threadvar to try type unit unsafe until uses var varargs virtual while winapi with xor add default "
    "implements index name nodefault read readonly remove stored write writeonly";

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Seconds(const std::function<void()>& Work) {
    const auto start = Clock::now();
    Work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The process's resident memory now (VmRSS) or at its peak (VmHWM), in bytes.
std::int64_t ProcessMemory(const char* Field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(Field, 0) == 0) return std::atoll(line.c_str() + std::string(Field).size()) * 1024;
    return 0;
}

void LoadInto(TKestopad& Pad, const std::string& Document) {
    TPointerStream stream(Document.data(), static_cast<std::int64_t>(Document.size()));
    Pad.LoadFromStream(stream, true);
}

// A control without a window, parsing only when asked, with the Pascal highlighter alone.
void Prepare(TKestopad& Pad, TOOPHighlighter& Highlighter) {
    Pad.SetUpdateMode(umOnNeed);
    Pad.SetApplyKeyWords(false);
    Pad.SetApplyStartStopKeys(false);
    Pad.SetHighlighter(&Highlighter);
}

void HighlightAll(TKestopad& Pad) { Pad.DoDynParse(0, Pad.ParagraphCount() - 1, false); }

void StylePeer(QsciScintilla& Peer) { Peer.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L); }

// Peak memory of one side, in a process of its own: what loading and highlighting added.
int MeasureMemory(const std::string& Side, const std::string& Document) {
    const std::int64_t before = ProcessMemory("VmRSS:");
    if (Side == "ours") {
        TOOPHighlighter highlighter;
        TKestopad pad;
        Prepare(pad, highlighter);
        LoadInto(pad, Document);
        HighlightAll(pad);
        std::printf("%lld\n", static_cast<long long>(ProcessMemory("VmHWM:") - before));
        pad.SetHighlighter(nullptr);
    } else {
        QsciScintilla peer;
        peer.setLexer(new QsciLexerPascal(&peer));
        peer.setText(QString::fromUtf8(Document.data(), static_cast<qsizetype>(Document.size())));
        StylePeer(peer);
        std::printf("%lld\n", static_cast<long long>(ProcessMemory("VmHWM:") - before));
    }
    return 0;
}

double MeasureInChild(const char* Self, const std::string& Corpus, const char* Side) {
    const std::string command = std::string(Self) + " " + Corpus + " --memory " + Side;
    FILE* pipe = ::popen(command.c_str(), "r");
    long long bytes = 0;
    if (pipe == nullptr || std::fscanf(pipe, "%lld", &bytes) != 1) bytes = 0;
    if (pipe != nullptr) ::pclose(pipe);
    return static_cast<double>(bytes) / 1048576.0;
}

std::string ReadDocument(const std::string& Corpus) {
    std::ifstream in(Corpus + "/pascal-20mb.pas", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

int Run(const char* Self, const std::string& Corpus) {
    const std::string document = ReadDocument(Corpus);
    if (document.empty()) {
        std::fprintf(stderr, "pascal_highlight_bench: no %s/pascal-20mb.pas: run bench/corpus.sh %s\n", Corpus.c_str(), Corpus.c_str());
        return 1;
    }
    const double mb = static_cast<double>(document.size()) / 1048576.0;

    std::vector<double> ours, sections, peer, lexilla;
    TOOPHighlighter highlighter;
    TKestopad pad;
    Prepare(pad, highlighter);
    for (int run = 0; run < kRuns; ++run) {
        LoadInto(pad, document);
        const double s = Seconds([&] { pad.DoDynParse(0, pad.ParagraphCount() - 1, true); });
        ours.push_back(s + Seconds([&] { HighlightAll(pad); }));
        sections.push_back(s);
    }
    const bench::TRecordBytes bytes = bench::RecordBytes(pad.IParList());
    std::int64_t recordCount = 0;
    for (std::int32_t p = 0; p < pad.ParagraphCount(); ++p) recordCount += ParGetDynCount(pad.IParList().ParPtr(p));

    QsciScintilla qsci;
    qsci.setLexer(new QsciLexerPascal(&qsci));
    const QString text = QString::fromUtf8(document.data(), static_cast<qsizetype>(document.size()));
    for (int run = 0; run < kRuns; ++run) {
        qsci.setText(text);  // unstyled again
        peer.push_back(Seconds([&] { StylePeer(qsci); }));
    }
#ifdef KESTO_LEXILLA_PEER
    for (int run = 0; run < kRuns; ++run) {
        TestDocument doc;
        doc.Set(document);
        Scintilla::ILexer5* lexer = lmPascal.Create();
        lexer->WordListSet(0, kPeerKeywords);
        lexilla.push_back(Seconds([&] { lexer->Lex(0, doc.Length(), 0, &doc); }));
        lexer->Release();
    }
#endif
    const double oursMem = MeasureInChild(Self, Corpus, "ours"), peerMem = MeasureInChild(Self, Corpus, "peer");

    std::printf("pascal_highlight_bench: pascal-20mb.pas, %zu bytes, %d paragraphs; median of %d runs\n\n", document.size(),
                pad.ParagraphCount(), kRuns);
    std::printf("%-58s %9s %9s %12s\n", "", "seconds", "MB/s", "ours/peer");
    const auto row = [&](const char* what, const std::vector<double>& times, bool ratio) {
        if (times.empty()) return;
        const double t = Median(times);
        if (ratio)
            std::printf("%-58s %9.3f %9.1f %12.2f\n", what, t, mb / t, Median(ours) / t);
        else
            std::printf("%-58s %9.3f %9.1f\n", what, t, mb / t);
    };
    row("ours: Pascal highlighter, sections, keywords and numbers", ours, false);
    row("  of which the section pass", sections, false);
    row("QScintilla: Pascal lexer, SCI_COLOURISE of the whole text", peer, true);
    if (lexilla.empty())
        std::printf("%-58s %s\n", "Lexilla: Pascal lexer alone", "not built (configure with -DKESTO_LEXILLA_PEER=<its folder>)");
    else
        row("Lexilla: Pascal lexer alone, Lex over the whole text", lexilla, true);
    std::printf("\ndynamic records: %lld, %.2f bytes of records per source byte (%.2f with the extended paragraph records)\n",
                static_cast<long long>(recordCount), static_cast<double>(bytes.records) / static_cast<double>(document.size()),
                static_cast<double>(bytes.records + bytes.extended) / static_cast<double>(document.size()));
    std::printf("peak memory added by loading and highlighting it all: ours %.1f MB, QScintilla %.1f MB (ours/peer %.2f)\n",
                oursMem, peerMem, peerMem > 0 ? oursMem / peerMem : 0.0);
    pad.SetHighlighter(nullptr);
    return 0;
}

}  // namespace
}  // namespace kesto

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    if (argc == 4 && std::string(argv[2]) == "--memory") return kesto::MeasureMemory(argv[3], kesto::ReadDocument(argv[1]));
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    return kesto::Run(argv[0], argv[1]);
}
