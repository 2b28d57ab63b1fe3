// Loads every corpus file into our store and into two well-known editor engines, QScintilla
// and Qt's QPlainTextEdit, and saves it back: milliseconds and peak memory of each, and the
// ratio ours/peer. Every measurement runs in a process of its own, so that peaks do not mix.
//
//   load_bench CORPUS_DIR                      the whole table
//   load_bench --engine ENGINE --file FILE     one measurement (ours, qscintilla, qplaintextedit)
#include <QApplication>
#include <QPlainTextEdit>
#include <QString>
#include <Qsci/qsciscintilla.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Encoding.h"
#include "textstore/ParagraphsList.h"

// Declared by hand, outside the namespace, because POSIX leaves that to the program; Spawn hands
// it on so that the child runs in the same environment.
extern char** environ;

namespace kesto {
namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The whole file goes into memory before any clock starts, so disk reading stays out of the load
// times.
std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Peak resident memory since the last reset, in MiB (the kernel's high-water mark).
double PeakMiB() {
    // The kernel writes the value in kB after the six characters of the label; stod skips the
    // blanks and stops at the unit, so 204800 kB gives 200.0. Without such a line the answer is 0.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Resident memory at this moment, read the same way; MeasureOne subtracts it from the peak.
double CurrentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Writing 5 sets the high-water mark back to the present resident size. The temporary stream is
// flushed and closed at the end of the statement, so the reset has happened before the caller goes
// on.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct Measurement {
    double loadMs = 0, saveMs = 0, peakMiB = 0;
};

// One engine: load takes the file's bytes and keeps the text; save gives the bytes back.
struct Engine {
    // load must come before save, which dereferences what load created; reset destroys it again.
    // The three closures share that state through a shared_ptr, since std::function needs copyable
    // callables and a unique_ptr alone is not.
    std::function<void(const std::string&)> load;
    std::function<std::size_t()> save;
    std::function<void()> reset;
};

// Our store reads UTF-8 and the byte form straight into its paragraphs, as opening a file does.
Engine OurStore() {
    auto list = std::make_shared<std::unique_ptr<TParagraphsList>>();
    // The form load settles on is kept here, so that save writes the text back in the same one.
    auto form = std::make_shared<TTextForm>(tfBytes);
    Engine e;
    e.reset = [list] { list->reset(); };
    e.load = [list, form](const std::string& bytes) {
        const std::span<const std::uint8_t> raw(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        *list = std::make_unique<TParagraphsList>();
        const TDetectedEncoding chosen = ChooseEncoding(raw);
        *form = chosen.Encoding.Kind() == enUTF8 ? tfUtf8 : chosen.Encoding.Kind() == enUnicode ? tfUtf16 : tfBytes;
        TPointerStream stream(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        // Reading starts behind the preamble ChooseEncoding reported, so its bytes do not become
        // text.
        stream.SetPosition(static_cast<std::int64_t>(chosen.PreambleLength));
        TkpsLineBreak lineBreak = psbCRLF;
        (*list)->LoadFromStream(stream, *form, 0, false, lineBreak, nullptr, 300);
    };
    e.save = [list, form] {
        // Saving goes to memory, so the save time holds no disk writing.
        TMemoryStream out;
        (*list)->SaveToStream(out, *form, false, false, psbLF, nullptr, 300);
        return static_cast<std::size_t>(out.Size());
    };
    return e;
}

// The peers take a QString. Bytes that are not valid UTF-8 are read as Latin-1, one character a
// byte, which cannot fail. Both peers call this inside load, so decoding counts in their time and
// peak.
QString Decode(const std::string& bytes) {
    const std::span<const std::uint8_t> raw(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return ScanUtf8(raw).Valid ? QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))
                            : QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The widget is never shown, so painting is not part of the figures. Its save time covers building
// the QString and converting that to UTF-8.
Engine QScintilla() {
    auto editor = std::make_shared<std::unique_ptr<QsciScintilla>>();
    Engine e;
    e.reset = [editor] { editor->reset(); };
    e.load = [editor](const std::string& bytes) {
        *editor = std::make_unique<QsciScintilla>();
        (*editor)->setText(Decode(bytes));
    };
    e.save = [editor] { return static_cast<std::size_t>((*editor)->text().toUtf8().size()); };
    return e;
}

Engine PlainTextEdit() {
    auto editor = std::make_shared<std::unique_ptr<QPlainTextEdit>>();
    Engine e;
    e.reset = [editor] { editor->reset(); };
    e.load = [editor](const std::string& bytes) {
        *editor = std::make_unique<QPlainTextEdit>();
        (*editor)->setPlainText(Decode(bytes));
    };
    e.save = [editor] { return static_cast<std::size_t>((*editor)->toPlainText().toUtf8().size()); };
    return e;
}

// Times the engine on the file: the peak of the first load, the best of three for the times.
int MeasureOne(const std::string& engineName, const std::string& file) {
    // Set before QApplication is constructed, which reads it; the 1 replaces a platform already
    // chosen in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps references to argc and argv, so they are locals that outlive it.
    int argc = 1;
    char name[] = "load_bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    const std::string bytes = ReadFile(file);
    // A name other than the first two selects QPlainTextEdit.
    Engine engine = engineName == "ours" ? OurStore() : engineName == "qscintilla" ? QScintilla() : PlainTextEdit();
    Measurement m{1e300, 1e300, 0};
    for (int run = 0; run < 3; ++run) {
        const double before = CurrentMiB();
        // Only the first load gives the peak: later runs may reuse memory the allocator kept from
        // earlier ones. The file's bytes and the QApplication are already in before, so the
        // difference is what loading added.
        if (run == 0) ResetPeak();
        auto t0 = Clock::now();
        engine.load(bytes);
        auto t1 = Clock::now();
        if (run == 0) m.peakMiB = PeakMiB() - before;
        const std::size_t saved = engine.save();
        auto t2 = Clock::now();
        // Nothing saved from a file with content counts as a failure; Spawn sees the exit code 2
        // and rejects the run.
        if (saved == 0 && !bytes.empty()) return 2;
        m.loadMs = std::min(m.loadMs, Milliseconds(t1 - t0));
        m.saveMs = std::min(m.saveMs, Milliseconds(t2 - t1));
        // Destroying the text happens outside both timed spans, and the next load starts without
        // an old one to free.
        engine.reset();
    }
    // Spawn parses these three numbers in this order from standard output.
    std::printf("%.3f %.3f %.3f\n", m.loadMs, m.saveMs, m.peakMiB);
    return 0;
}

// Runs this program for one measurement and reads its answer.
bool Spawn(const std::string& engine, const std::string& file, Measurement& m) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // The link names the running binary whatever the working directory or argv[0].
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {self, "--engine", engine, "--file", file};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must not change until posix_spawn has
    // returned.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its own write end, or the read loop below would never see the end of
    // the output.
    close(pipeFds[1]);
    std::string output;
    char chunk[256];
    for (ssize_t n; (n = read(pipeFds[0], chunk, sizeof chunk)) > 0;) output.append(chunk, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    // Without a child pid was never set, so there is nothing to wait for.
    if (spawned != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    return std::sscanf(output.c_str(), "%lf %lf %lf", &m.loadMs, &m.saveMs, &m.peakMiB) == 3;
}

// The engines run one after another, so they do not compete for the processor. A missing file or
// failed engine does not stop the table, but makes the exit code 1.
int Table(const std::string& dir) {
    const char* files[] = {"headers-20mb.h", "pascal-20mb.pas", "html-20mb.html", "prose-20mb.txt", "million-lines.txt",
                           "headers-1mb.h",  "pascal-1mb.pas",  "html-1mb.html",  "prose-1mb.txt"};
    const char* engines[] = {"ours", "qscintilla", "qplaintextedit"};
    std::printf("%-18s %7s | %9s %9s %9s | %7s %7s | %8s %8s %8s | %7s %7s | %8s\n", "file", "MiB", "ours ms", "qsci ms",
                "qpte ms", "/qsci", "/qpte", "ours MiB", "qsci MiB", "qpte MiB", "/qsci", "/qpte", "save ms");
    bool allOk = true;
    for (const char* file : files) {
        const std::string path = dir + "/" + file;
        if (!std::filesystem::exists(path)) {
            std::printf("%-18s missing (run bench/corpus.sh %s)\n", file, dir.c_str());
            allOk = false;
            continue;
        }
        std::map<std::string, Measurement> results;
        for (const char* engine : engines) {
            Measurement m;
            if (!Spawn(engine, path, m)) {
                std::printf("%-18s %s failed\n", file, engine);
                allOk = false;
            }
            results[engine] = m;
        }
        const Measurement& o = results["ours"];
        const Measurement& q = results["qscintilla"];
        const Measurement& p = results["qplaintextedit"];
        const double mib = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
        // Ratios are ours divided by the peer's: 50 ms against 200 ms prints 0.25, so below 1 is
        // in our favour.
        std::printf("%-18s %7.1f | %9.1f %9.1f %9.1f | %7.2f %7.2f | %8.1f %8.1f %8.1f | %7.2f %7.2f | %8.1f\n", file, mib,
                    o.loadMs, q.loadMs, p.loadMs, o.loadMs / q.loadMs, o.loadMs / p.loadMs, o.peakMiB, q.peakMiB, p.peakMiB,
                    o.peakMiB / q.peakMiB, o.peakMiB / p.peakMiB, o.saveMs);
    }
    return allOk ? 0 : 1;
}

}  // namespace
}  // namespace kesto

int main(int argc, char** argv) {
    // The form Spawn uses to start this program again; the options are accepted in this order
    // only.
    if (argc == 5 && std::string(argv[1]) == "--engine" && std::string(argv[3]) == "--file")
        return kesto::MeasureOne(argv[2], argv[4]);
    if (argc == 2) return kesto::Table(argv[1]);
    std::fprintf(stderr, "usage: %s CORPUS_DIR | --engine ours|qscintilla|qplaintextedit --file FILE\n", argv[0]);
    return 2;
}
