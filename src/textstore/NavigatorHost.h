#pragma once

#include <cstdint>
#include <vector>

#include "platform/Alignment.h"
#include "platform/Sets.h"

namespace kesto {

class TKestoNavigator;
class TParagraphsList;

// What a navigator needs of the control it belongs to; the control implements it.
class INavigatorHost {
public:
    virtual TParagraphsList& IParList() = 0;
    // Every navigator of the control; a navigator adds and removes itself.
    virtual std::vector<TKestoNavigator*>& Navigators() = 0;
    virtual bool WordWrap() const = 0;
    virtual TAlignment Alignment() const = 0;
    // The characters that end words (looked up through CharToAnsi).
    virtual const TByteSet& Delimiters() const = 0;

    // Display coordinates, measured as the layout measures: the x of a navigator in the client
    // area, moving it to the character nearest an x on its line, the width of its character.
    virtual std::int32_t NavDisplayX(TKestoNavigator& Nav) = 0;
    virtual void NavSetDisplayX(TKestoNavigator& Nav, std::int32_t X) = 0;
    virtual std::int32_t NavDisplayWidth(TKestoNavigator& Nav) = 0;
    virtual std::int32_t LineHeightRT() const = 0;
    virtual std::int32_t LineBase() const = 0;
    virtual std::int32_t TopOrigin() const = 0;
    // Folding brackets its changes so that the view is redone once, and parses the sections it
    // needs to know where they end.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void ParseSectionsUpTo(std::int32_t ParNb) = 0;

protected:
    ~INavigatorHost() = default;
};

}  // namespace kesto
