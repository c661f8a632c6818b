// An intrusive singly linked list: a node is any record whose first field is the link.
#pragma once

struct VnListNode {
  VnListNode* next;
};

struct VnList {
  VnListNode* head;
  VnListNode* tail;
};

// Empties the list; nothing is released.
void ListInit(VnList* list);
void ListAppend(VnList* list, VnListNode* node);
// 1 when the node was found and unlinked, else 0. The node's own link is left as it was.
int ListRemove(VnList* list, VnListNode* node);
// newNode takes oldNode's place; 1 when oldNode was found, else 0. newNode must not be in a list.
int ListReplace(VnList* list, VnListNode* oldNode, VnListNode* newNode);
int ListCount(const VnList* list);
