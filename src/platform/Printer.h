#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Graphics.h"

namespace kesto {

// A printer's sheet as the page layout sees it, in the printer's dots: the whole sheet, the
// part the printer can print on (starting PageXStart, PageYStart from the sheet's corner) and
// the dots per inch across and down.
struct TPrinterMetrics {
    std::int32_t PageWidth = 0, PageHeight = 0;
    std::int32_t PageXStart = 0, PageYStart = 0;
    std::int32_t PrintWidth = 0, PrintHeight = 0;
    std::int32_t XPPI = 0, YPPI = 0;
    friend bool operator==(const TPrinterMetrics&, const TPrinterMetrics&) = default;
};

// The printer the program prints on. A document runs from BeginDoc, which starts its first
// page, through NewPage for each further page, to EndDoc, which hands it to the printer (or
// writes the file); Abort drops it instead. Fonts on the printer measure at its vertical
// resolution, so a font's size in points gives the same height on paper as on the screen.
class IPrinter {
public:
    virtual ~IPrinter() = default;

    // The sheet as the printer is set up now.
    virtual TPrinterMetrics Metrics() const = 0;

    // Starts a document with Title as the job's name. Raises EPrinter when a document is
    // running already, or saying why the printer cannot start one.
    virtual void BeginDoc(const std::u16string& Title) = 0;
    // Ends the page and starts the next one. Raises EPrinter outside a document.
    virtual void NewPage() = 0;
    // Ends the document. Raises EPrinter outside a document, or saying why the document
    // could not be printed; the printer is free for the next one in either case.
    virtual void EndDoc() = 0;
    // Drops the running document: nothing of it is printed and no part of a file is left.
    // Does nothing outside a document.
    virtual void Abort() = 0;
    virtual bool Printing() const = 0;
    // The page being printed, from 1; 0 outside a document.
    virtual std::int32_t PageNumber() const = 0;

    // The canvas on the page being printed, in dots from the corner of the printable area,
    // its font at the vertical resolution. Outside a document it measures and draws nothing.
    virtual TCanvas& Canvas() = 0;
    // A canvas of its own that measures text exactly as the printer's canvas does and draws
    // nothing: for laying out pages, and for a preview that places each character where the
    // printer will. It measures for the printer as set up when it is made.
    virtual std::unique_ptr<TCanvas> CreateMeasuringCanvas() = 0;
};

// The printer of the backend in use.
IPrinter& Printer();

}  // namespace kesto
