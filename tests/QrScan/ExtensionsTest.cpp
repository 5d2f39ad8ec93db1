/*
 * Checks the list helpers on small literal containers: picking a best element by comparison,
 * sorting a copy, taking a snapshot, and searching, deleting from, visiting and joining linked
 * lists. Each test builds its own data, so no state passes between them. The expected values also
 * fix the edge behaviour: ties, empty lists, searches without a match, and whether the input is
 * changed.
 */
#include "QrScan/Extensions.h"
#include "QrScan/LinkedListExtensions.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace {

namespace Extensions = QrScan::Extensions;
namespace LinkedListExtensions = QrScan::LinkedListExtensions;

struct Weighted {
    std::string name;
    float weight = 0.0f;
};

TEST(ExtensionsTest, MinWithMinusOneForEqualsReturnsTheLastOfTheBest) {
    const std::vector<Weighted> candidates{{"a", 1}, {"b", 3}, {"c", 2}, {"d", 3}, {"e", 0.5f}};
    // The comparison the tracker uses: the heaviest wins, ties go to the later one.
    auto heavier = [](const Weighted& x, const Weighted& y) { return x.weight - y.weight < 0 ? 1 : -1; };
    // b and d both weigh 3, and heavier answers -1 for that pair in either order, so the winner
    // rests on the order in which Min passes its arguments.
    EXPECT_EQ(Extensions::Min(candidates, heavier).name, "d");
    auto lighter = [](const Weighted& x, const Weighted& y) { return x.weight < y.weight ? -1 : 0; };
    EXPECT_EQ(Extensions::Min(candidates, lighter).name, "e");
    // With nothing to compare, Min gives a default-made element: an empty name here, 0 for int.
    EXPECT_EQ(Extensions::Min(std::vector<Weighted>{}, heavier).name, "");
    EXPECT_EQ(Extensions::Min(std::vector<int>{}, [](int a, int b) { return a - b; }), 0);
}

TEST(ExtensionsTest, SortedCopiesAndSnapshotReturnsTheList) {
    std::vector<int> list{3, 1, 2};
    EXPECT_EQ(Extensions::Sorted(list, [](int a, int b) { return a - b; }), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list, (std::vector<int>{3, 1, 2}));

    std::vector<int> snapshot{9};
    std::vector<int>& same = Extensions::Snapshot(list, snapshot);
    // The returned reference is to the list, not to the copy, so the push below grows list to 4
    // while snapshot keeps 3.
    EXPECT_EQ(&same, &list);
    EXPECT_EQ(snapshot, list);
    list.push_back(4);
    EXPECT_EQ(snapshot.size(), 3u);
}

TEST(LinkedListExtensionsTest, FindsDeletesAndVisits) {
    std::list<int> items{1, 2, 3, 4, 5, 6};
    auto even = [](int v) { return v % 2 == 0; };
    EXPECT_EQ(LinkedListExtensions::Find(items, even), 2);
    // No match gives 0, which can't be told from a stored 0.
    EXPECT_EQ(LinkedListExtensions::Find(items, [](int v) { return v > 10; }), 0);
    EXPECT_EQ(LinkedListExtensions::FindAll(items, even), (std::list<int>{2, 4, 6}));

    LinkedListExtensions::DeleteAll(items, even);
    EXPECT_EQ(items, (std::list<int>{1, 3, 5}));
    // Neighbouring matches are all removed in the one pass.
    std::list<int> run{2, 2, 1, 2};
    LinkedListExtensions::DeleteAll(run, even);
    EXPECT_EQ(run, (std::list<int>{1}));

    int sum = 0;
    // The visitor gets a reference, so 1 + 3 + 5 is summed before each item is multiplied in
    // place.
    LinkedListExtensions::ForEach(items, [&](int& v) { sum += v; v *= 10; });
    EXPECT_EQ(sum, 9);
    EXPECT_EQ(items, (std::list<int>{10, 30, 50}));
}

TEST(LinkedListExtensionsTest, AppendsAndPrependsInTheItemsOrder) {
    std::list<int> items{5, 6};
    LinkedListExtensions::AppendRange(items, std::vector<int>{7, 8});
    // The block keeps its order; pushing its items to the front one at a time would give 3, 2, 1.
    LinkedListExtensions::PrependRange(items, std::vector<int>{1, 2, 3});
    EXPECT_EQ(items, (std::list<int>{1, 2, 3, 5, 6, 7, 8}));

    std::list<int> empty;
    LinkedListExtensions::PrependRange(empty, std::vector<int>{1, 2});
    EXPECT_EQ(empty, (std::list<int>{1, 2}));
}

}  // namespace
