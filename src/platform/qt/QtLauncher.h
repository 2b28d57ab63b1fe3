#pragma once

#include <QUrl>

#include "platform/AddressLauncher.h"

namespace kesto {

// Addresses opened through QDesktopServices (on a plain X session, xdg-open with the address
// as its one argument), questions and messages in Qt's message boxes over the active window.
class TQtLauncher : public IAddressLauncher {
public:
    // Refuses an address that is not a whole URL with a scheme, or that the desktop has no
    // program for.
    std::u16string Open(const std::u16string& Address) override;
    bool Ask(const std::u16string& Question) override;
    void Tell(const std::u16string& Message) override;
};

// The URL an address stands for, parsed strictly: the characters a URL may not hold as they
// stand (spaces, braces, backquotes, controls, a "%" that starts no escape) are percent-encoded
// first, everything else is kept as written. Invalid when the address is no URL.
QUrl StrictUrl(const std::u16string& Address);

}  // namespace kesto
