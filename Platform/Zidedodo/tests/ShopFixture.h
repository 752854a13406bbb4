#pragma once

// A tablespace SHOP (number 5) with the record type ITEM and helpers that
// build its images and call the record functions on one session.
#include "TestStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zdtest {

// ITEM: CODE c11 (unique), KIND c1 unsigned, QTY i (indexed), PRICE F, TOTAL
// l unsigned, compound key ITEMKINDQTY (KIND, QTY). NOTE: ID i (rowid), BODY c256.
extern const char kShopScript[];
constexpr int kShop = 5;
constexpr int kItem = 10000, kNote = 10001;
constexpr int kItemLength = 28, kNoteLength = 260;
constexpr int kCode = 0, kKind = 1, kQty = 2, kPrice = 3, kKindQty = 5;
constexpr int kNoteId = 1000;

std::string Item(const std::string& code, char kind = 'a', int qty = 0, double price = 0.0);
std::string CodeOf(const std::string& image);
int QtyOf(const std::string& image);
// The codes of records laid end to end.
std::vector<std::string> Codes(const std::string& records);

class ShopTest : public ::testing::Test {
 protected:
  void SetUp() override;

  int New(std::string image);
  int NewItems(const std::vector<std::string>& images);
  int Call(int (__stdcall* f)(int, int, int, int, char**), std::string& image, int rec = kItem);
  int Key(int field, int rec = kItem) { return api.DefineKey(s.handle(), kShop, rec, field); }
  // A move; the record comes back in `image`.
  int Move(int (__stdcall* f)(int, int, int, int, char**), std::string& image, int rec = kItem);
  // A list function of the FindList form; the records come back in `out`.
  int List(int (__stdcall* f)(int, int*, char**, char**, int, int, int), const std::string& keys, int field,
           std::string& out);

  TestStore store;
  Session s;
  const ClientApi& api = ClientApi::Get();
};

}  // namespace zdtest
