#pragma once

#include <string>

namespace kesto {

// Opening a web, mail or file address with the program the desktop has for it, and the two
// questions around it that only the user can answer.
class IAddressLauncher {
public:
    virtual ~IAddressLauncher() = default;
    // Hands Address to the desktop's handler as one argument, never through a shell. Answers
    // an empty text when the handler took it, else why it could not be opened.
    virtual std::u16string Open(const std::u16string& Address) = 0;
    // Asks the user a question to be answered yes or no; the answer.
    virtual bool Ask(const std::u16string& Question) = 0;
    // Tells the user something went wrong.
    virtual void Tell(const std::u16string& Message) = 0;
};

// The launcher of the backend in use.
IAddressLauncher& AddressLauncher();

}  // namespace kesto
