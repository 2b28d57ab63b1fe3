/*
 * Builds the window around one editor control and puts the name of the loaded file in its title.
 */
#include "demo/DemoWindow.h"

#include <QString>

#include "platform/qt/QtWindowView.h"

namespace kesto::demo {

TDemoWindow::TDemoWindow() : fPad(std::make_unique<TKestopad>()) {
    fPad->Font().SetName(u"Courier New");
    fPad->Font().SetSize(10);
    QWidget* widget = QtWidgetOf(*fPad);
    // The scroll bars and the border the control asks for.
    const TScrollStyle bars = fPad->ScrollBars();
    // ssBoth has to raise both flags, since each bar is asked for separately.
    fPad->View()->SetFrame(bars == ssHorizontal || bars == ssBoth, bars == ssVertical || bars == ssBoth,
                           fPad->BorderStyle() == bsSingle);
    setCentralWidget(widget);
    widget->setFocus();
    setWindowTitle("Kesto Editor");
    resize(900, 700);
}

TDemoWindow::~TDemoWindow() = default;

void TDemoWindow::Open(const std::string& FileName) {
    // A loader that throws leaves here before the title changes, so the title keeps its former
    // text.
    fPad->Lines().LoadFromFile(FileName);
    setWindowTitle(QString::fromStdString(FileName) + " - Kesto Editor");
}

}  // namespace kesto::demo
