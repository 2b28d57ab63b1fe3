#pragma once

#include <optional>
#include <string>

#include "platform/Encoding.h"
#include "platform/Strings.h"
#include "platform/TaggedValues.h"

namespace kesto {

class TKestopad;

// A control's text seen as a string list. The view holds no text: reads go to the store and
// changes are ordinary edits, with undo, parsing and notifications.
class TKestopadStrings : public TStrings {
public:
    explicit TKestopadStrings(TKestopad& AMemo) : Memo(AMemo) {}

    TKestopad& Memo;

    // Copies another view's text exactly (codes, blanks and all), or another list's strings,
    // each ending with a line break; either replaces everything, history included.
    void Assign(const TStrings& Source) override;
    // The whole text, paragraph ends as CR LF, no break added at the end.
    std::u16string GetText() const override;
    void SetText(const std::u16string& Value) override;
    void Clear() override;

    // Reads text in the encoding its byte-order mark names, else the one given, else UTF-8 when
    // it is valid UTF-8, else the byte form (Windows-1252, every byte kept). The control keeps
    // the encoding, and whether the file had a mark, so saving writes the file back as it was.
    void LoadFromStream(TStream& Stream, std::optional<TEncoding> Encoding = std::nullopt);
    void LoadFromFile(const std::string& FileName, std::optional<TEncoding> Encoding = std::nullopt);
    // Writes the text in Encoding (its mark first when WriteBOM), which the control then keeps.
    // A text that was never read from a stream gets no mark unless asked for.
    void SaveToStream(TStream& Stream, TEncoding Encoding);
    // In the control's encoding.
    void SaveToStream(TStream& Stream);
    void SaveToFile(const std::string& FileName);
    bool WriteBOM = false;

    // The stored form of a design: one string per paragraph, the last empty one too; stored
    // only when there is text.
    bool HasStoredText() const;
    void WriteStrings(TValueWriter& Writer) const;
    void ReadStrings(TValueReader& Reader);

protected:
    // The list's update bracket is the control's update lock.
    void SetUpdateState(bool Updating) override;
};

// One string per paragraph. A text ending with a line break ends with an empty paragraph,
// which the view does not count.
class TKestoParaStrings : public TKestopadStrings {
public:
    using TKestopadStrings::TKestopadStrings;

    int Count() const override;
    std::u16string Get(int Index) const override;
    // Beyond the last paragraph, the missing ones are added first.
    void Put(int Index, const std::u16string& S) override;
    int Add(const std::u16string& S) override;
    void Delete(int Index) override;
    void Insert(int Index, const std::u16string& S) override;
};

// One string per display line.
class TKestoLinesStrings : public TKestopadStrings {
public:
    using TKestopadStrings::TKestopadStrings;

    int Count() const override;
    // Empty outside the text.
    std::u16string Get(int Index) const override;
    // Lines beyond the text are left alone.
    void Put(int Index, const std::u16string& S) override;
    int Add(const std::u16string& S) override;
    void Delete(int Index) override;
    void Insert(int Index, const std::u16string& S) override;
};

}  // namespace kesto
