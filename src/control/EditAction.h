#pragma once

namespace kesto {

// Lets outside command code ask what the control can do now. (The commands themselves join
// as the clipboard comes.)
class IkpEditAction {
public:
    virtual bool CanCut() = 0;
    virtual bool CanCopy() = 0;
    virtual bool CanPaste() = 0;
    virtual bool CanSelectAll() = 0;
    virtual bool CanClearSelection() = 0;
    virtual bool CanRedo() = 0;
    virtual bool CanUndo() = 0;

protected:
    ~IkpEditAction() = default;
};

}  // namespace kesto
