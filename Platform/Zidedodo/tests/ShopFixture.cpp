/*
 * Builds and reads ITEM images of 28 bytes and passes them to the record functions on the session
 * that SetUp logs in and opens on SHOP. Call lends a function the caller's own buffer, while Move
 * and List get a block back and pass it through TakeBlock. Both also expect a null pointer
 * whenever the function fails. Answer codes go back unchanged for the test to compare.
 */
#include "ShopFixture.h"

namespace zdtest {

const char kShopScript[] =
    "CREATE TABLE Item(code CHAR(11) UNIQUE, kind UNSIGNED CHAR(1), qty INTEGER, price DOUBLE, total LONG UNSIGNED);"
    "CREATE INDEX ItemQty ON Item(qty);"
    "CREATE INDEX ItemKindQty ON Item(kind, qty);"
    "CREATE TABLE Note(id INTEGER PRIMARY KEY, body CHAR(256));";

std::string Item(const std::string& code, char kind, int qty, double price) {
  // CODE takes bytes 0 to 10, KIND 11, QTY 12 to 15, PRICE 16 to 23, and TOTAL 24 to 27 stays
  // zero. Keep codes to 10 characters: CodeOf reads up to the first NUL, and an 11th would let it
  // run on into KIND.
  std::string image(kItemLength, '\0');
  std::memcpy(&image[0], code.data(), code.size());
  image[11] = kind;
  Put32(image, 12, qty);
  std::memcpy(&image[16], &price, 8);
  return image;
}

std::string CodeOf(const std::string& image) { return std::string(image.c_str()); }
int QtyOf(const std::string& image) { return Get32(image, 12); }

std::vector<std::string> Codes(const std::string& records) {
  std::vector<std::string> codes;
  // A tail shorter than a whole record is left out.
  for (size_t at = 0; at + kItemLength <= records.size(); at += kItemLength) codes.push_back(CodeOf(records.substr(at, kItemLength)));
  return codes;
}

void ShopTest::SetUp() {
  store.AddTablespace("SHOP", kShopScript);
  ASSERT_EQ(0, s.Login());
  ASSERT_EQ(0, s.Open(kShop, "SHOP"));
}

int ShopTest::New(std::string image) { return Call(api.NewRec, image); }

int ShopTest::NewItems(const std::vector<std::string>& images) {
  for (const std::string& i : images) {
    if (int r = New(i)) return r;
  }
  return 0;
}

int ShopTest::Call(int (__stdcall* f)(int, int, int, int, char**), std::string& image, int rec) {
  char* p = &image[0];
  return f(s.handle(), kShop, rec, static_cast<int>(image.size()), &p);
}

int ShopTest::Move(int (__stdcall* f)(int, int, int, int, char**), std::string& image, int rec) {
  char* p = nullptr;
  int length = rec == kItem ? kItemLength : kNoteLength;
  int r = f(s.handle(), kShop, rec, length, &p);
  if (r == 0) image = TakeBlock(p, length);
  else EXPECT_EQ(nullptr, p);
  return r;
}

int ShopTest::List(int (__stdcall* f)(int, int*, char**, char**, int, int, int), const std::string& keys, int field,
                   std::string& out) {
  std::string copy = keys;
  char* image = &copy[0];
  char* result = nullptr;
  // Goes in as the size of the keys and comes back as the size of the result.
  int length = static_cast<int>(copy.size());
  int r = f(s.handle(), &length, &image, &result, kShop, kItem, field);
  out.clear();
  if (r == 0) out = TakeBlock(result, length);
  else EXPECT_EQ(nullptr, result);
  return r;
}

}  // namespace zdtest
