#pragma once

#include <memory>
#include <string>

#include <QMainWindow>

#include "control/Kestopad.h"

namespace kesto::demo {

// A main window filled by one editor control with a vertical scroll bar. The Qt backend must
// be installed first (SetGraphicsBackend).
class TDemoWindow : public QMainWindow {
public:
    TDemoWindow();
    ~TDemoWindow() override;

    TKestopad& Pad() { return *fPad; }
    // Loads a file into the control; raises what the loader raises when it cannot.
    void Open(const std::string& FileName);

private:
    std::unique_ptr<TKestopad> fPad;  // goes before the window deletes its widgets
};

}  // namespace kesto::demo
