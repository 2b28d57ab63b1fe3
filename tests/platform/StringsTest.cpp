/*
 * Checks string lists: editing by index, errors for bad indexes, nested update brackets, and
 * replacing contents when an insertion is refused. A small list class with its own storage
 * supplies the basic operations and records when it is told of updates, so the behaviour it
 * inherits can be observed. The ready-made list is tested directly and also serves as a source for
 * assignments.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Strings.h"

namespace kesto {
namespace {

// A list that records its update-state calls and refuses strings starting with "!".
class TRecordingList : public TStrings {
public:
    int Count() const override { return static_cast<int>(fItems.size()); }
    std::u16string Get(int Index) const override { return fItems.at(static_cast<std::size_t>(Index)); }
    void Insert(int Index, const std::u16string& S) override {
        if (!S.empty() && S[0] == u'!') throw EListError("refused");
        fItems.insert(fItems.begin() + Index, S);
        // Reached just for accepted strings, since a refusal throws before anything is stored.
        Inserts.push_back(Updating());
    }
    void Delete(int Index) override { fItems.erase(fItems.begin() + Index); }
    void Clear() override { fItems.clear(); }

    std::vector<bool> States;   // every SetUpdateState argument
    std::vector<bool> Inserts;  // whether each insertion happened inside a bracket

protected:
    void SetUpdateState(bool Updating) override { States.push_back(Updating); }

private:
    std::vector<std::u16string> fItems;
};

std::vector<std::u16string> Items(const TStrings& list) {
    std::vector<std::u16string> items;
    for (int i = 0; i < list.Count(); ++i) items.push_back(list.Get(i));
    return items;
}

TEST(Strings, StringListEditsInPlace) {
    TStringList list;
    EXPECT_EQ(list.Add(u"b"), 0);
    EXPECT_EQ(list.Add(u"d"), 1);
    // The list grows from b, d to a, b, d, then to a, b, c, d and finally e. Deleting index 1
    // removes b.
    list.Insert(0, u"a");
    list.Insert(2, u"c");
    list.Insert(4, u"e");  // at the end
    list.Put(4, u"E");
    list.Delete(1);
    EXPECT_EQ(Items(list), (std::vector<std::u16string>{u"a", u"c", u"d", u"E"}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(Strings, IndexOutsideTheListRaisesTheListError) {
    TStringList list{u"x", u"y"};
    // Inserting at 2 would be valid here, as it appends, so the first bad index for Insert is 3.
    // The last call names the base class to reach its own Put past any override.
    const std::vector<std::function<void()>> calls = {
        [&] { list.Get(-1); },       [&] { list.Get(2); },         [&] { list.Insert(-1, u"z"); },
        [&] { list.Insert(3, u"z"); }, [&] { list.Delete(2); },      [&] { list.Delete(-1); },
        [&] { list.Put(2, u"z"); },  [&] { list.TStrings::Put(2, u"z"); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        try {
            calls[i]();
            ADD_FAILURE() << "call " << i << " did not raise";
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), SListIndexError) << i;
        }
    }
    EXPECT_EQ(Items(list), (std::vector<std::u16string>{u"x", u"y"}));
}

TEST(Strings, UpdateStateChangesOnlyAtTheOutermostBracket) {
    TRecordingList list;
    // Were this counted as -1, the two calls below would bring the count to just 1 and the first
    // EndUpdate would close the bracket.
    list.EndUpdate();  // unbalanced: nothing happens
    list.BeginUpdate();
    list.BeginUpdate();
    EXPECT_TRUE(list.Updating());
    list.EndUpdate();
    EXPECT_TRUE(list.Updating());
    list.EndUpdate();
    EXPECT_FALSE(list.Updating());
    EXPECT_EQ(list.States, (std::vector<bool>{true, false}));
}

TEST(Strings, AssignReplacesInsideOneBracketAndClosesItOnFailure) {
    TRecordingList list;
    list.Add(u"old");
    // Forgets the insertion made by Add, which happened outside a bracket.
    list.Inserts.clear();
    list.Assign(TStringList{u"a", u"b"});
    EXPECT_EQ(Items(list), (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(list.Inserts, (std::vector<bool>{true, true}));
    EXPECT_EQ(list.States, (std::vector<bool>{true, false}));

    // Clearing the target before reading the source would empty both here.
    list.Assign(list);  // itself: unchanged
    EXPECT_EQ(Items(list), (std::vector<std::u16string>{u"a", u"b"}));

    // The old strings are gone and c is in when the second string is refused, so d is never
    // reached. The bracket must close all the same.
    EXPECT_THROW(list.Assign(TStringList{u"c", u"!refused", u"d"}), EListError);
    EXPECT_FALSE(list.Updating());
    EXPECT_EQ(Items(list), (std::vector<std::u16string>{u"c"}));
}

TEST(Strings, DefaultPutKeepsTheOldStringWhenTheNewOneIsRefused) {
    TRecordingList list;
    list.Add(u"a");
    list.Add(u"b");
    // This class has no Put of its own, so the inherited one has to work through the operations it
    // does define.
    list.Put(1, u"B");
    EXPECT_EQ(Items(list), (std::vector<std::u16string>{u"a", u"B"}));
    // Deleting the old string before the new one is accepted, with no way back, would leave just
    // B.
    EXPECT_THROW(list.Put(0, u"!no"), EListError);
    EXPECT_EQ(Items(list), (std::vector<std::u16string>{u"a", u"B"}));
}

}  // namespace
}  // namespace kesto
