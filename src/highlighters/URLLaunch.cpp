// Opening the address the user clicks: which records count as addresses, the wait for a
// double click, and the rules of the launch itself.
#include <algorithm>

#include "control/Kestopad.h"
#include "highlighters/ExtHighlighter.h"
#include "highlighters/URLHighlighter.h"
#include "platform/AddressLauncher.h"
#include "textstore/ParagraphsList.h"

namespace kesto {

namespace {

// What an address written without its scheme opens as.
std::u16string_view ImpliedScheme(int Key) {
    switch (Key) {
        case 1: return u"http://";    // WWW.
        case 3: return u"mailto:";    // @
        case 7: return u"ftp://";     // FTP.
        case 9: return u"gopher://";  // GOPHER.
        default: return {};
    }
}

// The scheme of an address in lower case (RFC 3986: a letter, then letters, digits, "+", "-"
// and "."), empty when it names none.
std::u16string SchemeOf(const std::u16string& Address) {
    const auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    std::u16string scheme;
    for (const char16_t c : Address) {
        if (c == u':') return scheme;
        const bool other = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
        if (!letter(c) && (scheme.empty() || !other)) return {};
        scheme += c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    }
    return {};
}

// The kinds that open without a question: the browser's, the mail program's and the news
// reader's. A file: address may run a program; what the others start is unknown.
bool OpensUnasked(const std::u16string& Scheme) {
    for (const std::u16string_view s : {u"http", u"https", u"ftp", u"mailto", u"news", u"nntp"})
        if (Scheme == s) return true;
    return false;
}

}  // namespace

std::u16string TURLHighlighter::AddressAtMouse(TKestopad& Pad) {
    TKestoNavigator& mouse = Pad.MouseNav();
    if (mouse.Pos() >= Pad.CharCount()) return {};
    const std::int32_t index = mouse.DynNb();  // the mouse stands right of the records at it
    if (index == 0) return {};
    // Only the records this highlighter wrote: a keyword or section of another given a
    // context in the addresses' range is no address.
    const TKeyBases bases = KeyBasesIn(Pad, *this);
    const DynInfoRec& rec = *mouse.pDynAttr();
    if (bases.Keyword < 0 || !IsOwnAddress(rec, bases.Keyword)) return {};
    const int key = rec.KeyIndex[static_cast<std::size_t>(DynSectionLevel(rec))] - bases.Keyword;
    const ParInfo* par = mouse.Par();
    const std::int32_t from = rec.DynOffset;
    std::int32_t to = index < ParGetDynCount(par) ? par->ParExtra->DynCodes[static_cast<std::size_t>(index)].DynOffset : ParGetLength(par);
    to = std::min({to, ParGetLength(par), from + kMaxAddressLength});
    std::u16string address(ImpliedScheme(key));
    // Format codes in the text are styles, not part of the address the user sees.
    for (std::int32_t i = from; i < to; ++i)
        if (par->ParText[i] >= 32) address += par->ParText[i];
    return address;
}

void TURLHighlighter::Launch(std::u16string Address) {
    if (OnURLLaunch && !OnURLLaunch(this, Address)) return;
    if (Address.empty()) return;
    IAddressLauncher& launcher = AddressLauncher();
    const std::u16string scheme = SchemeOf(Address);
    if (scheme == u"file") {
        if (!launcher.Ask(u"This address names a file on this computer:\n\n" + Address +
                          u"\n\nOpen it with the program the desktop has for it?"))
            return;
    } else if (!OpensUnasked(scheme)) {
        if (!launcher.Ask(u"This is not a web, mail, news or file transfer address:\n\n" + Address +
                          u"\n\nOpen it with the program the desktop has for it?"))
            return;
    }
    const std::u16string failure = launcher.Open(Address);
    if (!failure.empty()) launcher.Tell(u"The address could not be opened:\n\n" + Address + u"\n\n" + failure);
}

void TURLHighlighter::Notify(TComponent* Sender, TkpEvents Events) {
    auto* pad = dynamic_cast<TKestopad*>(Sender);
    if (pad == nullptr) return;
    if (Events.Contains(kpeMessage)) {
        MessageSeen(*pad);
        return;
    }
    if (Events.Contains(kpeChange)) StopWaiting();
    if (!fLaunchURLs || !(Events.Contains(kpeContext) || Events.Contains(kpeRightContext))) return;
    if (fDblClick) {  // the click that ends a double click
        fDblClick = false;
        return;
    }
    std::u16string address = AddressAtMouse(*pad);
    if (address.empty()) return;
    if (!fDblClickLaunch) {
        Launch(std::move(address));
        return;
    }
    // Opened by the double click that follows, if one does.
    if (fWaitingOn != pad) {
        StopWaiting();
        pad->MsgList().Add(this);
        fWaitingOn = pad;
    }
    fContextString = std::move(address);
}

void TURLHighlighter::MessageSeen(TKestopad& Pad) {
    switch (Pad.WinMsg.Msg) {
        case WM_LBUTTONDBLCLK:
            fDblClick = true;
            break;
        case WM_LBUTTONUP:
            if (fDblClick && !fContextString.empty()) {
                std::u16string address = std::move(fContextString);
                const std::int32_t at = Pad.MouseNav().Pos();
                StopWaiting();
                Launch(std::move(address));
                // A question asked meanwhile may have seen the control go.
                if (std::find(fJoined.begin(), fJoined.end(), &Pad) != fJoined.end()) Pad.SetSelStart(at);
            } else {
                StopWaiting();
            }
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
        case WM_MOUSEWHEEL:
            StopWaiting();
            break;
        default:
            break;
    }
}

void TURLHighlighter::StopWaiting() {
    fContextString.clear();
    if (fWaitingOn == nullptr) return;
    fWaitingOn->MsgList().Remove(this);
    fWaitingOn = nullptr;
}

}  // namespace kesto
