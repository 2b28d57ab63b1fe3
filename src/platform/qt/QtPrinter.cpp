/*
 * Runs one print job at a time, and whether fPainter is active is what tells a running job from
 * none. BeginDoc activates the painter and lends it to fCanvas, NewPage moves on a sheet, and
 * EndDoc or Abort takes the painter back before ending it. Require turns a BeginDoc, NewPage or
 * EndDoc in the wrong state into EPrinter. A PDF left by an aborted job or a failed EndDoc is
 * removed.
 */
#include "platform/qt/QtPrinter.h"

#include <QFile>
#include <QPageLayout>

#include "platform/Exceptions.h"

namespace kesto {

namespace {

// The printer's page set up with the least margins it allows: its printable area is then all
// it can reach. Qt's own default leaves 10 points all round, even for PDF.
QPageLayout LeastMargins(QPageLayout Layout) {
    Layout.setMargins(Layout.minimumMargins());
    return Layout;
}

}  // namespace

TQtPrinter::TQtPrinter() : fPrinter(QPrinter::HighResolution) {
    fPrinter.setFullPage(false);
    fCanvas.MeasureFor(&fPrinter);
}

TQtPrinter::~TQtPrinter() { Abort(); }

// Works on a copy of the layout with the margins BeginDoc will set, so pages can be planned before
// the job starts. With a left margin of a quarter inch at 600 dpi, printable.left() is 150.
TPrinterMetrics TQtPrinter::Metrics() const {
    const QPageLayout layout = LeastMargins(fPrinter.pageLayout());
    const int resolution = fPrinter.resolution();
    const QRect sheet = layout.fullRectPixels(resolution), printable = layout.paintRectPixels(resolution);
    return {sheet.width(),     sheet.height(),     printable.left(), printable.top(),
            printable.width(), printable.height(), resolution,       resolution};
}

std::string TQtPrinter::Destination() const {
    if (fPrinter.outputFormat() == QPrinter::PdfFormat) return "the file \"" + fPrinter.outputFileName().toStdString() + "\"";
    return "the printer \"" + fPrinter.printerName().toStdString() + "\"";
}

void TQtPrinter::Require(bool Running) const {
    if (Printing() == Running) return;
    throw EPrinter(Running ? "The printer is not printing a document" : "The printer is printing a document already");
}

void TQtPrinter::BeginDoc(const std::u16string& Title) {
    Require(false);
    if (fPrinter.outputFormat() == QPrinter::PdfFormat && fPrinter.outputFileName().isEmpty())
        throw EPrinter("No file is chosen to print into");
    fPrinter.setPageLayout(LeastMargins(fPrinter.pageLayout()));
    fPrinter.setDocName(QString::fromStdU16String(Title));
    // A failed begin leaves the painter inactive, so Printing() stays false and BeginDoc may be
    // called again.
    if (!fPainter.begin(&fPrinter)) {
        std::string reason;
        if (fPrinter.outputFormat() == QPrinter::PdfFormat) {
            // Qt does not say why; opening the file the same way does.
            QFile file(fPrinter.outputFileName());
            if (!file.open(QIODevice::WriteOnly)) reason = ": " + file.errorString().toStdString();
        }
        throw EPrinter("Cannot print on " + Destination() + reason);
    }
    fPage = 1;
    fCanvas.Font().SetPixelsPerInch(fPrinter.resolution());
    fCanvas.SetPainter(&fPainter);
}

void TQtPrinter::NewPage() {
    Require(true);
    // On failure the job is still open and fPage unchanged: the caller has yet to end or abort it.
    if (!fPrinter.newPage()) throw EPrinter("Cannot start a new page on " + Destination());
    ++fPage;
}

void TQtPrinter::EndDoc() {
    Require(true);
    fCanvas.SetPainter(nullptr);
    // The state is read after end(), which finishes the output and can itself fail.
    const bool written = fPainter.end() && fPrinter.printerState() != QPrinter::Error;
    fPage = 0;
    if (written) return;
    RemovePartialFile();
    throw EPrinter("Cannot print on " + Destination());
}

void TQtPrinter::Abort() {
    if (!Printing()) return;
    fCanvas.SetPainter(nullptr);
    fPrinter.abort();
    fPainter.end();
    fPage = 0;
    RemovePartialFile();
}

void TQtPrinter::RemovePartialFile() {
    if (fPrinter.outputFormat() == QPrinter::PdfFormat) QFile::remove(fPrinter.outputFileName());
}

TCanvas& TQtPrinter::Canvas() {
    // The resolution may be changed through QtPrinter() between jobs, so the font is brought in
    // step here.
    if (!Printing()) fCanvas.Font().SetPixelsPerInch(fPrinter.resolution());
    return fCanvas;
}

std::unique_ptr<TCanvas> TQtPrinter::CreateMeasuringCanvas() {
    auto canvas = std::make_unique<TQtCanvas>();
    canvas->MeasureFor(&fPrinter);
    canvas->Font().SetPixelsPerInch(fPrinter.resolution());
    return canvas;
}

}  // namespace kesto
