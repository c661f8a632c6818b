// The list of a DSP object's parameter records, in binding order. The storage is sized at
// construction; appending never allocates.
#pragma once

class FxParam;

class FxParamList {
 public:
  // A null name reads "". Allocates capacity entries with FxAlloc.
  FxParamList(const char* name, int capacity);
  ~FxParamList();
  FxParamList(const FxParamList&) = delete;
  FxParamList& operator=(const FxParamList&) = delete;

  // Appends a record and returns its index; beyond the capacity the record is not listed
  // (never written past the storage) and the result is -1.
  int Append(FxParam* param);

  const char* FxName() const { return fxName; }
  int Capacity() const { return capacity; }
  int Count() const { return count; }
  // Null outside 0..Count() - 1.
  FxParam* Item(int index) const;

 private:
  const char* fxName;
  int capacity;
  int count;
  FxParam** items;
};
