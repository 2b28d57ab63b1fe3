#include "HighlightBench.h"

#include <QApplication>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RecordBytes.h"
#include "control/Kestopad.h"

#ifdef KESTO_LEXILLA_PEER
#include "ILexer.h"
#include "LexerModule.h"
#include "TestDocument.h"
#endif

namespace kesto::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 3;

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

// A control without a window, parsing only when asked, with our highlighter alone.
void Prepare(TKestopad& Pad, TKestoHighlighter& Highlighter) {
    Pad.SetUpdateMode(umOnNeed);
    Pad.SetApplyKeyWords(false);
    Pad.SetApplyStartStopKeys(false);
    Pad.SetHighlighter(&Highlighter);
}

void HighlightAll(TKestopad& Pad) { Pad.DoDynParse(0, Pad.ParagraphCount() - 1, false); }

void StylePeer(QsciScintilla& Peer) { Peer.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L); }

// Peak memory of one side, in a process of its own: what loading and highlighting added.
int MeasureMemory(const THighlightBench& Bench, const std::string& Side, const std::string& Document) {
    const std::int64_t before = ProcessMemory("VmRSS:");
    if (Side == "ours") {
        const std::unique_ptr<TKestoHighlighter> highlighter = Bench.MakeOurs();
        TKestopad pad;
        Prepare(pad, *highlighter);
        LoadInto(pad, Document);
        HighlightAll(pad);
        std::printf("%lld\n", static_cast<long long>(ProcessMemory("VmHWM:") - before));
        pad.SetHighlighter(nullptr);
    } else {
        QsciScintilla peer;
        peer.setLexer(Bench.MakePeer(&peer));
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

std::string ReadDocument(const THighlightBench& Bench, const std::string& Corpus) {
    std::ifstream in(Corpus + "/" + Bench.CorpusFile, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

int Run(const THighlightBench& Bench, const char* Self, const std::string& Corpus) {
    const std::string document = ReadDocument(Bench, Corpus);
    if (document.empty()) {
        std::fprintf(stderr, "%s: no %s/%s: run bench/corpus.sh %s\n", Bench.Program, Corpus.c_str(), Bench.CorpusFile, Corpus.c_str());
        return 1;
    }
    const double mb = static_cast<double>(document.size()) / 1048576.0;

    std::vector<double> ours, sections, peer, lexilla;
    const std::unique_ptr<TKestoHighlighter> highlighter = Bench.MakeOurs();
    TKestopad pad;
    Prepare(pad, *highlighter);
    for (int run = 0; run < kRuns; ++run) {
        LoadInto(pad, document);
        const double s = Seconds([&] { pad.DoDynParse(0, pad.ParagraphCount() - 1, true); });
        ours.push_back(s + Seconds([&] { HighlightAll(pad); }));
        sections.push_back(s);
    }
    const TRecordBytes bytes = RecordBytes(pad.IParList());
    std::int64_t recordCount = 0;
    for (std::int32_t p = 0; p < pad.ParagraphCount(); ++p) recordCount += ParGetDynCount(pad.IParList().ParPtr(p));

    QsciScintilla qsci;
    QsciLexer* peerLexer = Bench.MakePeer(&qsci);
    qsci.setLexer(peerLexer);
    const QString text = QString::fromUtf8(document.data(), static_cast<qsizetype>(document.size()));
    for (int run = 0; run < kRuns; ++run) {
        qsci.setText(text);  // unstyled again
        peer.push_back(Seconds([&] { StylePeer(qsci); }));
    }
#ifdef KESTO_LEXILLA_PEER
    for (int run = 0; run < kRuns && Bench.Lexilla != nullptr; ++run) {
        TestDocument doc;
        doc.Set(document);
        Scintilla::ILexer5* lexer = Bench.Lexilla->Create();
        lexer->WordListSet(0, peerLexer->keywords(1));  // the keywords QScintilla gives it
        lexilla.push_back(Seconds([&] { lexer->Lex(0, doc.Length(), 0, &doc); }));
        lexer->Release();
    }
#endif
    const double oursMem = MeasureInChild(Self, Corpus, "ours"), peerMem = MeasureInChild(Self, Corpus, "peer");

    std::printf("%s: %s, %zu bytes, %d paragraphs; median of %d runs\n\n", Bench.Program, Bench.CorpusFile, document.size(),
                pad.ParagraphCount(), kRuns);
    std::printf("%-58s %9s %9s %12s\n", "", "seconds", "MB/s", "ours/peer");
    const auto row = [&](const std::string& what, const std::vector<double>& times, bool ratio) {
        if (times.empty()) return;
        const double t = Median(times);
        if (ratio)
            std::printf("%-58s %9.3f %9.1f %12.2f\n", what.c_str(), t, mb / t, Median(ours) / t);
        else
            std::printf("%-58s %9.3f %9.1f\n", what.c_str(), t, mb / t);
    };
    row(std::string("ours: ") + Bench.Ours + ", sections, keywords and numbers", ours, false);
    row("  of which the section pass", sections, false);
    row(std::string("QScintilla: ") + Bench.Peer + ", SCI_COLOURISE of the whole text", peer, true);
    if (lexilla.empty())
        std::printf("%-58s %s\n", (std::string("Lexilla: ") + Bench.Peer + " alone").c_str(),
                    "not built (configure with -DKESTO_LEXILLA_PEER=<its folder>)");
    else
        row(std::string("Lexilla: ") + Bench.Peer + " alone, Lex over the whole text", lexilla, true);
    std::printf("\ndynamic records: %lld, %.2f bytes of records per source byte (%.2f with the extended paragraph records)\n",
                static_cast<long long>(recordCount), static_cast<double>(bytes.records) / static_cast<double>(document.size()),
                static_cast<double>(bytes.records + bytes.extended) / static_cast<double>(document.size()));
    std::printf("peak memory added by loading and highlighting it all: ours %.1f MB, QScintilla %.1f MB (ours/peer %.2f)\n",
                oursMem, peerMem, peerMem > 0 ? oursMem / peerMem : 0.0);
    pad.SetHighlighter(nullptr);
    return 0;
}

}  // namespace

int RunHighlightBench(int argc, char** argv, const THighlightBench& Bench) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    if (argc == 4 && std::string(argv[2]) == "--memory") return MeasureMemory(Bench, argv[3], ReadDocument(Bench, argv[1]));
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    return Run(Bench, argv[0], argv[1]);
}

}  // namespace kesto::bench
