/*
 * The list keeps head and tail pointers, so appending takes constant time. Removal and replacement
 * walk from the head, tracking the previous node, to relink around the target.
 */
#include "common/util/VnList.h"

void ListInit(VnList* list) { list->head = list->tail = nullptr; }

void ListAppend(VnList* list, VnListNode* node) {
  node->next = nullptr;
  if (list->tail)
    list->tail->next = node;
  else
    list->head = node;
  list->tail = node;
}

int ListRemove(VnList* list, VnListNode* node) {
  VnListNode* previous = nullptr;
  for (VnListNode* n = list->head; n; previous = n, n = n->next) {
    if (n != node) continue;
    if (previous)
      previous->next = n->next;
    else
      list->head = n->next;
    // Removing the last node moves the tail back to its predecessor, or to null when the list
    // becomes empty.
    if (list->tail == n) list->tail = previous;
    return 1;
  }
  return 0;
}

int ListReplace(VnList* list, VnListNode* oldNode, VnListNode* newNode) {
  VnListNode* previous = nullptr;
  for (VnListNode* n = list->head; n; previous = n, n = n->next) {
    if (n != oldNode) continue;
    if (previous)
      previous->next = newNode;
    else
      list->head = newNode;
    if (list->tail == oldNode) list->tail = newNode;
    // The link is read before oldNode's link is cleared, so newNode continues the chain exactly
    // where oldNode did.
    newNode->next = oldNode->next;
    oldNode->next = nullptr;
    return 1;
  }
  return 0;
}

int ListCount(const VnList* list) {
  int count = 0;
  for (const VnListNode* n = list->head; n; n = n->next) ++count;
  return count;
}
