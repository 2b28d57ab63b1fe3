#pragma once

#include <cstdint>

#include <QDialog>

#include "printing/KestopadPrinter.h"

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace kesto {

class TQtPrinter;

// The print preview: one page at a time at a chosen zoom, drawn by the printer's own page
// drawing so that it shows the printout glyph by glyph; pages are turned, the columns and the
// line numbers changed, the four margins dragged with the mouse, and the pages printed.
class TFrmKPPrintPreview : public QDialog, public IkpPrintView {
public:
    TFrmKPPrintPreview(TKestopadPrinter& Printer, QWidget* Parent = nullptr);
    ~TFrmKPPrintPreview() override;

    TKestopadPrinter& KPPrinter;
    // Screen pixels per printer dot.
    double ZoomFact = 1;
    std::int32_t CurrentPage() const { return fCurrentPage; }
    void SetCurrentPage(std::int32_t v);
    // The zoom list's entries, "Page width" at first.
    void ChooseZoom(const QString& Choice);
    QString PageLabel() const;
    // The margin lines, in page-view pixels: left, top, right, bottom.
    QRect MarginLines() const { return fMargins; }

    void PrinterChanged() override;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    class TPageView;
    friend class TPageView;
    enum TPreviewMouseState { kpsNormal, kpsLeft, kpsRight, kpsTop, kpsBottom };

    void ApplyZoom();
    void PaintPage(QPainter& Painter, const QRect& Area);
    void MouseMove(QPoint At);
    void MousePress(QPoint At);
    void MouseRelease(QPoint At);
    TPreviewMouseState LineNear(QPoint At) const;
    void PrintClicked();
    void SetupClicked();

    std::int32_t fCurrentPage = 0;
    QRect fMargins;  // left, top, right, bottom as the rectangle's edges
    TPreviewMouseState fMouseState = kpsNormal;
    QPoint fLastPos;
    bool fRefreshPending = false;
    QToolButton *fPrint, *fSetup, *fMarginsButton, *fPrevious, *fNext, *fLineNumbers, *fClose;
    QLabel *fPageLabel, *fColumnsLabel;
    QSpinBox* fColumns;
    QComboBox* fZoom;
    QScrollArea* fScroll;
    TPageView* fView;
};

// The printer on Qt behind a printer component, or null on another backend.
TQtPrinter* QtPrinterOf(TKestopadPrinter& Printer);

// The system's print dialog with a page range (and the selection when there is one); on OK
// prints what it chose. Answers false when nothing was printed (the dialog cancelled, or the
// job cancelled: that says "Printing cancelled").
bool PrintFromDialog(TKestopadPrinter& Printer, QWidget* Parent, bool OfferSelection);

// Opens the preview of the printer modally.
void Preview(TKestopadPrinter& Printer, QWidget* Parent);

}  // namespace kesto
