#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formatting/Highlighter.h"
#include "highlighters/HighlightInfo.h"
#include "textstore/Navigator.h"

namespace kesto {

class TKestopad;

enum TURLType { urlWeb, urlEmail, urlNNTP, urlFile, urlOther };

// A key that makes an address: its text (upper case: keys match in any case) and the kind of
// address. A StartURL key begins an address; the one that does not ("@") lies inside one, which
// begins at the start of its word.
struct URLRecord {
    std::u16string_view Key;
    TURLType URLSpecie;
    bool StartURL;
};

// The keys in the order they are tried; an address's context is BaseContext + its key's index.
inline constexpr std::array<URLRecord, 16> URLKeys = {{
    {u"HTTP://", urlWeb, true},
    {u"WWW.", urlWeb, true},
    {u"MAILTO:", urlEmail, true},
    {u"@", urlEmail, false},
    {u"NEWS:", urlNNTP, true},
    {u"NNTP://", urlNNTP, true},
    {u"FTP://", urlFile, true},
    {u"FTP.", urlFile, true},
    {u"GOPHER://", urlOther, true},
    {u"GOPHER.", urlOther, true},
    {u"TELNET://", urlOther, true},
    {u"TN3270://", urlOther, true},
    {u"WAIS://", urlOther, true},
    {u"PROSPERO://", urlOther, true},
    {u"HTTPS://", urlWeb, true},
    {u"FILE://", urlFile, true},
}};

// Whether an address may be marked where the context CurrentContext is in force.
using TURLEvent = std::function<bool(TComponent* Sender, std::int16_t CurrentContext, TURLType URLType)>;
// Told the address about to be opened; may change it, and answers false to open nothing.
using TURLLaunchEvent = std::function<bool(TComponent* Sender, std::u16string& URL)>;

// Marks web, e-mail, news, file-transfer and other Internet addresses with a look and a context
// of their own, and opens the one the user clicks (or double-clicks) with the desktop's program
// for it. It works alone or as the sub-highlighter of a language highlighter, where its Scope
// says inside which items (comments, say) addresses are found.
//
// Only its own records are opened, and never through a shell: the desktop's handler gets the
// address as one argument. Web, mail, news and file-transfer addresses open at once; for file:
// and every other kind the user is asked first, shown the whole address. An address ends at
// its paragraph's end and is at most kMaxAddressLength characters; a launch that fails is told.
class TURLHighlighter : public TKestoHighlighter {
public:
    static constexpr int kKeyCount = static_cast<int>(URLKeys.size());
    static constexpr std::int32_t kMaxAddressLength = 2048;

    explicit TURLHighlighter(TComponent* AOwner = nullptr);
    // Leaves the listener lists of every control it joined.
    ~TURLHighlighter() override;

    // An address's context is BaseContext + its key's index.
    std::int32_t BaseContext() const { return fBaseContext; }
    void SetBaseContext(std::int32_t Value) { fBaseContext = Value; }
    // The looks of the five kinds; setting one assigns it.
    THighlightInfo& WebURL() { return fWebURL; }
    void SetWebURL(const THighlightInfo& Value) { fWebURL.Assign(Value); }
    THighlightInfo& EmailURL() { return fEmailURL; }
    void SetEmailURL(const THighlightInfo& Value) { fEmailURL.Assign(Value); }
    THighlightInfo& NNTP_URL() { return fNNTP_URL; }
    void SetNNTP_URL(const THighlightInfo& Value) { fNNTP_URL.Assign(Value); }
    THighlightInfo& FileURL() { return fFileURL; }
    void SetFileURL(const THighlightInfo& Value) { fFileURL.Assign(Value); }
    THighlightInfo& OtherURL() { return fOtherURL; }
    void SetOtherURL(const THighlightInfo& Value) { fOtherURL.Assign(Value); }
    THighlightInfo& Style(TURLType Type);
    // A click on an address opens it; with DblClickLaunch it takes a double click.
    bool LaunchURLs() const { return fLaunchURLs; }
    void SetLaunchURLs(bool Value) { fLaunchURLs = Value; }
    bool DblClickLaunch() const { return fDblClickLaunch; }
    void SetDblClickLaunch(bool Value) { fDblClickLaunch = Value; }
    // Addresses are found where the context in force is Scope, or with Priority everywhere and
    // across other items; OnURL, when set, decides alone.
    std::int32_t Scope() const { return fScope; }
    void SetScope(std::int32_t Value);
    bool Priority() const { return fPriority; }
    void SetPriority(bool Value);
    TURLEvent OnURL;
    TURLLaunchEvent OnURLLaunch;

    // The address about to be opened (waiting for the double click).
    const std::u16string& ContextString() const { return fContextString; }

    // After the stored design was read: the controls parse anew.
    void Loaded();

    // Finds addresses in Start's paragraph around Start..Stop.
    void ScanKeywords(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t KeywordBase) override;
    // Clicks on addresses, and the messages that follow a first click while a double click is
    // awaited.
    void Notify(TComponent* Sender, TkpEvents Events) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // The controls it serves directly parse anew, unless it is being read or designed.
    void ReParse();
    // An address of this highlighter (numbered from KeywordBase) that ends just before offset
    // From is taken away, so that the scan finds it again from its start (an edit after it
    // may extend it); answers where the scan starts.
    std::int32_t ReopenBefore(ParInfo* Par, std::int32_t From, std::int32_t KeywordBase, bool& Reopened) const;
    bool IsOwnAddress(const DynInfoRec& Rec, std::int32_t KeywordBase) const;
    // Whether records other than this highlighter's addresses (and the records ending them)
    // start after From, before To.
    bool OtherRecordsInside(const ParInfo* Par, std::int32_t From, std::int32_t To, std::int32_t KeywordBase) const;
    // Marks the address From..To of key K, when the item in force lets it; false when not.
    bool Mark(IParseHost& Host, std::int32_t ParNb, std::int32_t From, std::int32_t To, int K, std::int32_t KeywordBase);
    void JoinChanges(TKestopad& Pad);

    // The address under the control's mouse, when one of this highlighter's records is in
    // force there; empty when none.
    std::u16string AddressAtMouse(TKestopad& Pad);
    // Asks first when the kind of address calls for it, opens it, tells a failure.
    void Launch(std::u16string Address);
    void MessageSeen(TKestopad& Pad);
    void StopWaiting();

    std::int32_t fBaseContext = 1024;
    THighlightInfo fWebURL, fEmailURL, fNNTP_URL, fFileURL, fOtherURL;
    bool fLaunchURLs = true, fDblClickLaunch = false;
    std::int32_t fScope = 0;
    bool fPriority = false;

    TKestopad* fMemo = nullptr;         // the control whose change listeners it joined last
    std::vector<TKestopad*> fJoined;    // every control whose change listeners it joined
    TKestopad* fWaitingOn = nullptr;    // the control whose messages it listens to meanwhile
    std::u16string fContextString;
    bool fDblClick = false;
    TKestoNavigator fNav1{nullptr}, fNav2{nullptr};
};

}  // namespace kesto
