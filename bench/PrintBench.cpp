// Printing: paginating the 20 MB Pascal corpus file for a letter sheet at 600 dots per inch
// (the copy into the buffer control and its complete layout on the printer), measured on the
// headless printer and on Qt's with a real font; and printing 1000 pages of it into a PDF
// file on Qt, with the file's size. The corpus comes from bench/corpus.sh; its folder is
// KESTO_CORPUS (default build/corpus).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <QApplication>

#include "control/Kestopad.h"
#include "platform/Streams.h"
#include "platform/headless/HeadlessPrinter.h"
#include "platform/qt/QtGraphics.h"
#include "platform/qt/QtPrinter.h"
#include "printing/KestopadPrinter.h"

namespace kesto {
namespace {

const std::string& Pascal() {
    static const std::string bytes = [] {
        const char* dir = std::getenv("KESTO_CORPUS");
        std::ifstream in(std::string(dir != nullptr ? dir : "build/corpus") + "/pascal-20mb.pas", std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }();
    return bytes;
}

void Load(TKestopad& Pad) {
    TMemoryStream stream;
    stream.Write(Pascal().data(), static_cast<std::int64_t>(Pascal().size()));
    stream.Seek(0, soBeginning);
    Pad.SetUpdateMode(umOnNeed);
    Pad.Font().SetName(u"Courier New");
    Pad.Font().SetHeight(-13);
    Pad.LoadText(stream, tfUtf8, true);
}

void Paginate(benchmark::State& state, IGraphicsBackend* Backend, IPrinter& Device) {
    IGraphicsBackend* previous = SetGraphicsBackend(Backend);
    {
        TKestopad pad;
        Load(pad);
        TKestopadPrinter printer(nullptr, &Device);
        printer.SetMemoToPrint(&pad);
        for (auto _ : state) {
            printer.SetPlainText(!printer.PlainText());  // a new buffer each time
            printer.SetPlainText(false);
            printer.FormatPrint();
        }
        state.counters["pages"] = printer.PageCount();
        state.counters["MB"] = static_cast<double>(Pascal().size()) / 1e6;
    }
    SetGraphicsBackend(previous);
}

void PaginateHeadless(benchmark::State& state) {
    THeadlessPrinter device;
    Paginate(state, nullptr, device);
}

void PaginateQt(benchmark::State& state) {
    TQtBackend backend;
    TQtPrinter device;
    device.QtPrinter().setResolution(600);
    device.QtPrinter().setPageSize(QPageSize(QPageSize::Letter));
    Paginate(state, &backend, device);
}

void Print1000PagesToPdf(benchmark::State& state) {
    TQtBackend backend;
    IGraphicsBackend* previous = SetGraphicsBackend(&backend);
    const std::filesystem::path pdf = std::filesystem::temp_directory_path() / "kesto-print-bench.pdf";
    {
        TQtPrinter device;
        device.QtPrinter().setResolution(600);
        device.QtPrinter().setPageSize(QPageSize(QPageSize::Letter));
        device.QtPrinter().setOutputFileName(QString::fromStdString(pdf.string()));
        TKestopad pad;
        Load(pad);
        TKestopadPrinter printer(nullptr, &device);
        printer.SetMemoToPrint(&pad);
        printer.SetLineNumbers(true);
        printer.SetHeader(u"Page {p} of {pp}");
        printer.FormatPrint();
        for (auto _ : state) printer.PrintRange(0, 999);
        state.counters["PDF_MB"] = static_cast<double>(std::filesystem::file_size(pdf)) / 1e6;
    }
    std::filesystem::remove(pdf);
    SetGraphicsBackend(previous);
}

BENCHMARK(PaginateHeadless)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PaginateQt)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Print1000PagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace kesto

int main(int argc, char** argv) {
    QApplication app(argc, argv);  // fonts and PDF need it; QT_QPA_PLATFORM=offscreen runs without a display
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
