/*
 * Tests an intrusive singly linked list in which callers embed a VnListNode and the list links
 * those nodes. Each fixture test starts from items 1, 2, 3 appended in order. The tests check
 * order, count, tail tracking, removal at head, middle and tail, a no-op removal of a node that is
 * not in the list, and replacement in place.
 */
#include "common/util/VnList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Item {
  VnListNode link;
  int value;
};

std::vector<int> Values(const VnList& list) {
  std::vector<int> out;
  // The cast works only because link is Item's first member, so a node's address is its Item's
  // address.
  for (VnListNode* n = list.head; n; n = n->next) out.push_back(reinterpret_cast<Item*>(n)->value);
  return out;
}

class VnListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ListInit(&list);
    for (auto& item : items) ListAppend(&list, &item.link);
  }
  // Each item starts with a null next pointer before SetUp appends it.
  Item items[3] = {{{nullptr}, 1}, {{nullptr}, 2}, {{nullptr}, 3}};
  VnList list;
};

TEST_F(VnListTest, AppendKeepsOrderAndCount) {
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ListCount(&list), 3);
  EXPECT_EQ(list.tail, &items[2].link);
}

TEST_F(VnListTest, RemoveFixesHeadTailAndPredecessor) {
  EXPECT_EQ(ListRemove(&list, &items[1].link), 1);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 3}));
  EXPECT_EQ(ListRemove(&list, &items[2].link), 1);
  // Removing the tail moves tail back to the predecessor, here item 1, which is now the only node.
  EXPECT_EQ(list.tail, &items[0].link);
  // Appending the removed item 3 again gives {1, 3}, and removing item 1 then makes item 3 the
  // head.
  ListAppend(&list, &items[2].link);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 3}));
  EXPECT_EQ(ListRemove(&list, &items[0].link), 1);
  EXPECT_EQ(list.head, &items[2].link);
}

TEST_F(VnListTest, RemovingANodeNotInTheListChangesNothing) {
  Item stranger{{nullptr}, 9};
  EXPECT_EQ(ListRemove(&list, &stranger.link), 0);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
}

TEST_F(VnListTest, RemovingTheOnlyNodeEmptiesTheList) {
  VnList single;
  ListInit(&single);
  ListAppend(&single, &items[0].link);
  EXPECT_EQ(ListRemove(&single, &items[0].link), 1);
  EXPECT_EQ(single.head, nullptr);
  EXPECT_EQ(single.tail, nullptr);
  EXPECT_EQ(ListCount(&single), 0);
}

TEST_F(VnListTest, ReplaceTakesThePlaceAtHeadMiddleAndTail) {
  Item a{{nullptr}, 10}, b{{nullptr}, 20}, c{{nullptr}, 30};
  EXPECT_EQ(ListReplace(&list, &items[0].link, &a.link), 1);
  EXPECT_EQ(ListReplace(&list, &items[1].link, &b.link), 1);
  EXPECT_EQ(ListReplace(&list, &items[2].link, &c.link), 1);
  EXPECT_EQ(Values(list), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(list.tail, &c.link);
  // The node taken out by a replacement has its next cleared, so it no longer points into the
  // list.
  EXPECT_EQ(items[1].link.next, nullptr);
  Item d{{nullptr}, 40};
  // items[0] was already replaced by a, so it is not in the list and the call reports 0.
  EXPECT_EQ(ListReplace(&list, &items[0].link, &d.link), 0);
}

}  // namespace
