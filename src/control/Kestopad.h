#pragma once

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "textstore/Navigator.h"
#include "textstore/NavigatorHost.h"
#include "textstore/ParagraphsList.h"

namespace kesto {

// The editor control. So far it owns the text store and the list of its navigators, with the
// settings those read; the window, layout, editing and drawing are not built yet.
class TKestopad : public TComponent, public INavigatorHost {
public:
    explicit TKestopad(TComponent* AOwner = nullptr);
    ~TKestopad() override;

    TParagraphsList& Paragraphs() override { return *fParagraphs; }
    std::vector<TKestoNavigator*>& Navigators() override { return fNavigators; }
    bool WordWrap() const override { return fWordWrap; }
    void SetWordWrap(bool v) { fWordWrap = v; }
    TAlignment Alignment() const override { return fAlignment; }
    void SetAlignment(TAlignment v) { fAlignment = v; }
    const TByteSet& Delimiters() const override { return fDelimiters; }
    // The line-break bytes 10 and 13 are always delimiters.
    void SetDelimiters(const TByteSet& v);

    std::int32_t CharCount() const { return fParagraphs->fTextLen; }
    std::int32_t ParagraphCount() const { return fParagraphs->Count(); }

private:
    std::unique_ptr<TParagraphsList> fParagraphs;
    std::vector<TKestoNavigator*> fNavigators;
    bool fWordWrap = true;
    TAlignment fAlignment = taLeftJustify;
    TByteSet fDelimiters;
};

}  // namespace kesto
