/*
 * Works out anew, with plain loops, what a key list derives from its keys, and names the first
 * value that differs from what the list holds. Both functions read the list through its public
 * accessors and leave it unchanged. The macros at the end turn the returned name into a test
 * failure that shows it; they need gtest included by the file that uses them.
 */
#pragma once

#include <algorithm>
#include <string>

#include "formatting/KeywordList.h"
#include "formatting/StartStopKeyList.h"

namespace kesto::test {

// The first derived field of a keyword list that does not follow from its keywords, or an
// empty string: lengths, compared texts, the longest length and the global options.
inline std::string KeywordListViolation(const TKeywordList& list) {
    // Refused first, so that the values are compared only once the update bracket is closed.
    if (list.Updating()) return "inside an update bracket";
    // Match case starts set and is dropped by the first key without it, while the two "first"
    // options are collected from whichever key has them.
    TWordOptions global{woMatchCase};
    std::int32_t longest = 0;
    for (int i = 0; i < list.Count(); ++i) {
        const TKeyInfoLen& k = list.Key(i);
        const std::string at = " of keyword " + std::to_string(i);
        if (k.KeyLen != static_cast<std::int32_t>(k.KeywordOrg.size())) return "KeyLen" + at;
        const bool matchCase = k.BasicPart.Options.Contains(woMatchCase);
        if (k.KeywordTrans != (matchCase ? k.KeywordOrg : UpperCased(list.UpperCaseType(), k.KeywordOrg)))
            return "KeywordTrans" + at;
        if (list.Get(i) != k.KeywordOrg) return "Get" + at;
        longest = std::max(longest, k.KeyLen);
        global = global + k.BasicPart.Options * TWordOptions{woFirstParWord, woFirstNonBlank};
        if (!matchCase) global.Exclude(woMatchCase);
    }
    if (list.LongestKeyword() != longest) return "LongestKeyword";
    if (list.GlobalWordOptions() != global) return "GlobalWordOptions";
    return "";
}

// The same for a start-stop list built by adding and loading: key copies, lengths, Previous,
// StartCheckLen, the longest keys and the global options.
inline std::string StartStopViolation(const TStartStopKeyList& list) {
    TWordOptions global{woMatchCase};
    int longestStart = 0, longestStop = 0;
    for (int i = 0; i < list.Count(); ++i) {
        const StartStopInfo& k = list.Key(i);
        const std::string at = " of key " + std::to_string(i);
        const bool matchCase = k.Attributes.Options.Contains(woMatchCase);
        const auto compared = [&](const std::u16string& s) { return matchCase ? s : UpperCased(list.UpperCaseType(), s); };
        if (k.StartKey != compared(k.StartKeyStr) || k.StopKey != compared(k.StopKeyStr)) return "key copies" + at;
        if (k.StartLen != static_cast<int>(k.StartKeyStr.size()) || k.StopLen != static_cast<int>(k.StopKeyStr.size()))
            return "lengths" + at;
        int previous = -1, checkLen = k.StartLen;
        for (int j = 0; j < i; ++j) {
            const StartStopInfo& e = list.Key(j);
            // The earliest equal key counts: for three keys with the same start and options, the
            // second and third both have Previous 0.
            if (previous == -1 && e.Attributes.Options == k.Attributes.Options && e.StartKey == k.StartKey) previous = j;
            // With "(*" listed before "(", the key "(" gets a StartCheckLen of 2, because the
            // longer key begins with it. Later keys do not count.
            if (e.StartKey.starts_with(k.StartKey)) checkLen = std::max<int>(checkLen, e.StartLen);
        }
        if (k.Previous != previous) return "Previous" + at;
        if (k.StartCheckLen != checkLen) return "StartCheckLen" + at;
        longestStart = std::max<int>(longestStart, k.StartLen);
        // A key that stops at the paragraph end counts as at least 2 long, even with an empty stop
        // key.
        longestStop = std::max<int>(longestStop, k.ssOptions.Contains(ssoParStop) ? std::max<int>(k.StopLen, 2) : k.StopLen);
        global = global + k.Attributes.Options * TWordOptions{woFirstParWord, woFirstNonBlank};
        if (!matchCase) global.Exclude(woMatchCase);
    }
    if (list.LongestStartKey() != longestStart) return "LongestStartKey";
    if (list.LongestStopKey() != longestStop) return "LongestStopKey";
    if (list.GlobalWordOptions() != global) return "GlobalWordOptions";
    return "";
}

}  // namespace kesto::test

// Expands to the full name from the global namespace, so it works in whichever namespace the test
// stands.
#define EXPECT_KEYWORDS_OK(list) EXPECT_EQ(::kesto::test::KeywordListViolation(list), "")
#define EXPECT_SECTIONS_OK(list) EXPECT_EQ(::kesto::test::StartStopViolation(list), "")
