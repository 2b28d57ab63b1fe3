#pragma once

#include <memory>
#include <string>

#include <QPainter>
#include <QPrinter>

#include "platform/Printer.h"
#include "platform/qt/QtGraphics.h"

namespace kesto {

// The printer on Qt: a QPrinter, printing on one of the system's printers or into a PDF file.
// Its page margins are always the least the printer allows (none for PDF), so the printable
// area is all the printer can reach and the page layout sets its own margins inside it. Fonts
// are measured and drawn for the printer itself, without kerning, so a line measured on it is
// as wide as it comes out.
class TQtPrinter : public IPrinter {
public:
    // The system's default printer at its own high resolution; with no printer, PDF.
    TQtPrinter();
    ~TQtPrinter() override;

    // The QPrinter, for the print and printer set-up dialogs and to choose a PDF file
    // (setOutputFileName) or a resolution. Not to be changed while a document runs.
    QPrinter& QtPrinter() { return fPrinter; }

    TPrinterMetrics Metrics() const override;
    // Raises EPrinter naming the printer or the file when it cannot start; a PDF file that
    // cannot be written says why.
    void BeginDoc(const std::u16string& Title) override;
    void NewPage() override;
    void EndDoc() override;
    // Cancels the job; a PDF file begun for it is deleted.
    void Abort() override;
    bool Printing() const override { return fPainter.isActive(); }
    std::int32_t PageNumber() const override { return Printing() ? fPage : 0; }
    TCanvas& Canvas() override;
    std::unique_ptr<TCanvas> CreateMeasuringCanvas() override;

private:
    void Require(bool Running) const;
    // What the job prints on, for messages: the PDF file or the printer's name.
    std::string Destination() const;
    void RemovePartialFile();

    QPrinter fPrinter;
    QPainter fPainter;
    TQtCanvas fCanvas;
    std::int32_t fPage = 0;
};

}  // namespace kesto
