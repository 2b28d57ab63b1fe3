/*
 * Copies keys between the two kinds of key list and the editor's plain vector. EditedKeysOf
 * flattens each list entry into a key and its record; FillKeyList goes the other way, checking the
 * keys before it clears the list and adds them in order. The check and the filling skip the same
 * empty keys, so these neither count towards the limit nor reach the list.
 */
#include "formatting/EditedKeys.h"

#include "formatting/KeyForms.h"
#include "platform/Exceptions.h"

namespace kesto {

namespace {

// A list that fails half-way through filling would keep half the keys: check them all first.
void CheckKeysFit(const TEditedKeys& Keys) {
    int count = 0;
    for (const TEditedKey& key : Keys) {
        if (IsEmptyKey(key)) continue;
        if (key.Key.size() > static_cast<std::size_t>(kMaxKeyLength) || key.Stop.size() > static_cast<std::size_t>(kMaxKeyLength))
            throw EKestopadError("Key too long");
        // Counts before comparing: exactly kMaxKeyCount non-empty keys pass, and one more raises.
        if (++count > kMaxKeyCount) throw EKestopadError("Too many keys");
    }
}

}  // namespace

TEditedKeys EditedKeysOf(const TKeywordList& List) {
    TEditedKeys keys;
    for (const auto& key : List.KeyList())
        keys.push_back({key->KeywordOrg, {}, {key->BasicPart, {}, key->Scope, key->Priority}});
    return keys;
}

TEditedKeys EditedKeysOf(const TStartStopKeyList& List) {
    TEditedKeys keys;
    for (const StartStopInfo& key : List.Keys())
        keys.push_back({key.StartKeyStr, key.StopKeyStr, {key.Attributes, key.ssOptions, key.Scope, key.Priority}});
    return keys;
}

void FillKeyList(TKeywordList& List, const TEditedKeys& Keys) {
    CheckKeysFit(Keys);
    TUpdateBracket bracket(List);
    List.Clear();
    for (const TEditedKey& key : Keys) {
        if (IsEmptyKey(key)) continue;
        const TKeywordInfo& a = key.Record.Attributes;
        // AddKeyWord takes neither scope nor priority, so both are set afterwards through the
        // reference to the entry just added.
        TKeyInfoLen& added = List.Key(List.AddKeyWord(key.Key, a.Options, a.Style, a.ContextNumber, a.Cursor, a.Backgnd, a.Foregnd));
        added.Scope = key.Record.Scope;
        added.Priority = key.Record.Priority;
    }
}

void FillKeyList(TStartStopKeyList& List, const TEditedKeys& Keys) {
    CheckKeysFit(Keys);
    List.Clear();
    for (const TEditedKey& key : Keys) {
        if (IsEmptyKey(key)) continue;
        const TKeywordInfo& a = key.Record.Attributes;
        StartStopInfo& added = List.Key(List.AddStartStopKey(key.Key, key.Stop, a.Options, a.Style, a.ContextNumber, a.Cursor,
                                                             a.Backgnd, a.Foregnd, key.Record.SectionOptions.Contains(ssoParStop)));
        added.Priority = key.Record.Priority;
        // The call above passes on only ssoParStop; assigning the whole set keeps the other
        // section options too.
        added.ssOptions = key.Record.SectionOptions;
        added.Scope = key.Record.Scope;
    }
}

}  // namespace kesto
