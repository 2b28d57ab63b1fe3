/*
 * Times highlighting one corpus file in the control, in a QScintilla lexer and, when a runner is
 * supplied, in Lexilla alone, and prints the medians with their ratios. The program has two modes:
 * the normal run does the timing, then starts the same executable twice with --memory, once per
 * side. Each child loads and highlights the file, prints a single number of bytes and exits, and
 * the parent reads that number through a pipe.
 */
#include "HighlightBench.h"

#include <QApplication>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "RecordBytes.h"
#include "control/Kestopad.h"

namespace kesto::bench {

namespace {

constexpr int kRuns = 3;

// Takes a copy, so the caller's times keep their order. The vector must not be empty; three times
// of 5, 1 and 3 give 3.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Seconds(const std::function<void()>& Work) {
    const auto start = std::chrono::steady_clock::now();
    Work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The process's resident memory now (VmRSS) or at its peak (VmHWM), in bytes.
std::int64_t ProcessMemory(const char* Field) {
    // Field includes the colon, as in "VmRSS:". The kernel gives the value in kB, hence the factor
    // 1024; a field that is not found gives 0.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(Field, 0) == 0) return std::atoll(line.c_str() + std::string(Field).size()) * 1024;
    return 0;
}

std::string ReadDocument(const std::string& Corpus, const char* Name) {
    std::ifstream in(Corpus + "/" + Name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void LoadInto(TKestopad& Pad, const std::string& Document) {
    TPointerStream stream(Document.data(), static_cast<std::int64_t>(Document.size()));
    Pad.LoadFromStream(stream, true);
}

// A control without a window, parsing only when asked, with the highlighter alone.
void Prepare(TKestopad& Pad, TKestoHighlighter& Highlighter) {
    Pad.SetUpdateMode(umOnNeed);
    Pad.SetApplyKeyWords(false);
    Pad.SetApplyStartStopKeys(false);
    Pad.SetHighlighter(&Highlighter);
}

// The last argument is false here; Run passes true for the section pass it times separately.
void HighlightAll(TKestopad& Pad) { Pad.DoDynParse(0, Pad.ParagraphCount() - 1, false); }

// An end of -1 means the end of the document, so the whole text is styled at once instead of as it
// is shown.
void ColouriseAll(QsciScintilla& Peer) { Peer.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L); }

// Peak memory of one side, in a process of its own: what loading and highlighting added.
int MeasureMemory(const THighlightBench& Bench, const std::string& Side, const std::string& Document) {
    // Taken when the document has already been read, so the file's own bytes belong to the
    // baseline and not to either side.
    const std::int64_t before = ProcessMemory("VmRSS:");
    if (Side == "ours") {
        std::vector<std::unique_ptr<TComponent>> owned;
        TKestoHighlighter& highlighter = Bench.MakeOurs(owned);
        TKestopad pad;
        Prepare(pad, highlighter);
        LoadInto(pad, Document);
        HighlightAll(pad);
        // Nothing but the number may go to standard output before this, because the parent parses
        // the first thing it reads.
        std::printf("%lld\n", static_cast<long long>(ProcessMemory("VmHWM:") - before));
        pad.SetHighlighter(nullptr);
    } else {
        QsciScintilla peer;
        peer.setLexer(Bench.MakePeerLexer());
        peer.setText(QString::fromUtf8(Document.data(), static_cast<qsizetype>(Document.size())));
        ColouriseAll(peer);
        std::printf("%lld\n", static_cast<long long>(ProcessMemory("VmHWM:") - before));
    }
    return 0;
}

// Builds a command such as "prog DIR --memory ours", whose four arguments select the memory mode
// in RunHighlightBench. The result is in units of 1048576 bytes.
double MeasureInChild(const char* Self, const std::string& Corpus, const char* Side) {
    const std::string command = std::string(Self) + " " + Corpus + " --memory " + Side;
    FILE* pipe = ::popen(command.c_str(), "r");
    long long bytes = 0;
    // A child that cannot be started or prints no number counts as 0, which the caller's ratio has
    // to allow for.
    if (pipe == nullptr || std::fscanf(pipe, "%lld", &bytes) != 1) bytes = 0;
    if (pipe != nullptr) ::pclose(pipe);
    return static_cast<double>(bytes) / 1048576.0;
}

void Row(const char* What, const std::vector<double>& Times, double MB, double Ours = 0) {
    const double t = Median(Times);
    if (Ours > 0)
        std::printf("%-64s %9.3f %9.1f %12.2f\n", What, t, MB / t, Ours / t);
    else
        std::printf("%-64s %9.3f %9.1f\n", What, t, MB / t);
}

int Run(const THighlightBench& Bench, const char* Self, const std::string& Corpus) {
    const std::string document = ReadDocument(Corpus, Bench.CorpusFile);
    if (document.empty()) {
        std::fprintf(stderr, "%s: no %s/%s: run bench/corpus.sh %s\n", Bench.Program, Corpus.c_str(), Bench.CorpusFile, Corpus.c_str());
        return 1;
    }
    const double mb = static_cast<double>(document.size()) / 1048576.0;

    std::vector<double> ours, sections, peer, lexilla;
    // Declared before pad, so that what MakeOurs puts here outlives the control that uses the
    // highlighter.
    std::vector<std::unique_ptr<TComponent>> owned;
    TKestoHighlighter& highlighter = Bench.MakeOurs(owned);
    TKestopad pad;
    Prepare(pad, highlighter);
    for (int run = 0; run < kRuns; ++run) {
        LoadInto(pad, document);
        // Loading stays outside the clock. The section pass comes first and the full pass
        // continues from its result, so our total is the sum: 0.2 s and 0.3 s are reported as 0.5
        // s, with 0.2 s in the sections row.
        const double s = Seconds([&] { pad.DoDynParse(0, pad.ParagraphCount() - 1, true); });
        ours.push_back(s + Seconds([&] { HighlightAll(pad); }));
        sections.push_back(s);
    }
    // Counted after the last run, while the paragraphs still hold the records of a fully
    // highlighted text.
    const TRecordBytes bytes = RecordBytes(pad.IParList());
    std::int64_t recordCount = 0;
    for (std::int32_t p = 0; p < pad.ParagraphCount(); ++p) recordCount += ParGetDynCount(pad.IParList().ParPtr(p));

    QsciScintilla qsci;
    qsci.setLexer(Bench.MakePeerLexer());
    const QString text = QString::fromUtf8(document.data(), static_cast<qsizetype>(document.size()));
    for (int run = 0; run < kRuns; ++run) {
        qsci.setText(text);  // unstyled again
        peer.push_back(Seconds([&] { ColouriseAll(qsci); }));
    }
    if (Bench.LexillaRun)
        for (int run = 0; run < kRuns; ++run) lexilla.push_back(Bench.LexillaRun(document));
    // Peak memory never falls within a process, and this one has already loaded both sides, so
    // each side is measured in a new process, one after the other.
    const double oursMem = MeasureInChild(Self, Corpus, "ours"), peerMem = MeasureInChild(Self, Corpus, "peer");

    std::printf("%s: %s, %zu bytes, %d paragraphs; median of %d runs\n\n", Bench.Program, Bench.CorpusFile, document.size(),
                pad.ParagraphCount(), kRuns);
    std::printf("%-64s %9s %9s %12s\n", "", "seconds", "MB/s", "ours/peer");
    Row(Bench.Ours, ours, mb);
    Row(Bench.Sections, sections, mb);
    Row(Bench.Peer, peer, mb, Median(ours));
    // Without a runner there are no times, and Median cannot take an empty vector, so a note
    // replaces the row.
    if (lexilla.empty())
        std::printf("%-64s %s\n", Bench.Lexilla, "not built (configure with -DKESTO_LEXILLA_PEER=<its folder>)");
    else
        Row(Bench.Lexilla, lexilla, mb, Median(ours));
    std::printf("\ndynamic records: %lld, %.2f bytes of records per source byte (%.2f with the extended paragraph records)\n",
                static_cast<long long>(recordCount), static_cast<double>(bytes.records) / static_cast<double>(document.size()),
                static_cast<double>(bytes.records + bytes.extended) / static_cast<double>(document.size()));
    std::printf("peak memory added by loading and highlighting it all: ours %.1f MB, QScintilla %.1f MB (ours/peer %.2f)\n",
                oursMem, peerMem, peerMem > 0 ? oursMem / peerMem : 0.0);
    pad.SetHighlighter(nullptr);
    return 0;
}

}  // namespace

int RunHighlightBench(const THighlightBench& Bench, int argc, char** argv) {
    // Must come before QApplication, which picks its platform while being constructed. The final 0
    // keeps a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // Checked before the usage test, which would reject the child's four arguments.
    if (argc == 4 && std::string(argv[2]) == "--memory") return MeasureMemory(Bench, argv[3], ReadDocument(argv[1], Bench.CorpusFile));
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    return Run(Bench, argv[0], argv[1]);
}

}  // namespace kesto::bench
