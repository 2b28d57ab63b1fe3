#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kesto {

// What one copy (or one drag) offers: plain text and any number of named private formats.
// Formats go in together so that a reader sees all of them or none.
struct TClipContents {
    std::optional<std::u16string> Text;
    std::map<std::string, std::vector<std::uint8_t>> Formats;  // by format name

    bool Empty() const { return !Text.has_value() && Formats.empty(); }
    bool HasFormat(const std::string& Name) const { return Formats.count(Name) != 0; }
};

// The system clipboard. The headless backend keeps an in-memory one; the Qt backend speaks to
// the desktop's clipboard, so other programs see what is copied.
class IClipboard {
public:
    virtual ~IClipboard() = default;
    // Replaces everything on the clipboard by these contents.
    virtual void SetContents(const TClipContents& Contents) = 0;
    virtual bool HasText() = 0;
    virtual std::optional<std::u16string> Text() = 0;
    virtual bool HasFormat(const std::string& Name) = 0;
    // The bytes held under a named format; empty when absent.
    virtual std::vector<std::uint8_t> FormatData(const std::string& Name) = 0;
};

// The clipboard of the backend in use.
IClipboard& Clipboard();

// A clipboard that lives in memory only: the headless one, and a stand-in for tests.
class TMemoryClipboard : public IClipboard {
public:
    void SetContents(const TClipContents& Contents) override { fContents = Contents; }
    bool HasText() override { return fContents.Text.has_value(); }
    std::optional<std::u16string> Text() override { return fContents.Text; }
    bool HasFormat(const std::string& Name) override { return fContents.HasFormat(Name); }
    std::vector<std::uint8_t> FormatData(const std::string& Name) override;
    const TClipContents& Contents() const { return fContents; }

private:
    TClipContents fContents;
};

}  // namespace kesto
