/*
 * Tests the record calls of the client library on the SHOP tablespace: inserting, finding, moving,
 * changing, deleting, counting and emptying. Records travel as fixed-length images that the calls
 * read and write back in place, so many checks compare whole images. What a call acts on depends
 * on two things the connection keeps, its current key and its current record, and most tests first
 * set these up in a certain order. A second connection or direct SQL is used where the stored data
 * itself has to be checked.
 */
#include "ShopFixture.h"

#include "Sqlite.h"
#include "StorePaths.h"

using namespace zdtest;

namespace {

using Strings = std::vector<std::string>;

class Records : public ShopTest {};

TEST_F(Records, NewRecStoresTheImageAndAKeyedFindBringsItBack) {
  ASSERT_EQ(0, NewItems({Item("A", 'x', 5, 1.5), Item("B", 'y', 7, 2.25)}));
  ASSERT_EQ(0, Key(kCode));
  // Only the code is filled in for the search; kind, quantity and price in the expected image have
  // to come from the store.
  std::string probe = Item("B");
  ASSERT_EQ(0, Call(api.FindRec, probe));
  EXPECT_EQ(Item("B", 'y', 7, 2.25), probe);
  std::string missing = Item("Z", 'q', 1);
  EXPECT_EQ(10002, Call(api.FindRec, missing));
  EXPECT_EQ(Item("Z", 'q', 1), missing);  // a miss leaves the caller's block alone
}

TEST_F(Records, WritesGiveTheStoredRecordBack) {
  std::string image = Item("A", 'a', 1);
  std::memcpy(&image[2], "junk", 4);  // bytes behind the NUL of CODE are not stored
  ASSERT_EQ(0, Call(api.NewRec, image));
  // NewRec writes the stored record into the same block, which wipes the "junk" behind the NUL.
  EXPECT_EQ(Item("A", 'a', 1), image);
  std::string full = Item("A", 'a', 1);
  std::memset(&full[0], 'x', 11);  // no room for the NUL: refused
  EXPECT_EQ(10030, Call(api.NewRec, full));
}

TEST_F(Records, ANewRowidKeyMovesTheCurrentRecordWithIt) {
  std::string note(kNoteLength, '\0');
  Put32(note, 0, 5);
  ASSERT_EQ(0, Call(api.NewRec, note, kNote));
  // No key is set, so ModRec changes the current record, the note just inserted, and its ID goes
  // from 5 to 9.
  Put32(note, 0, 9);
  std::memcpy(&note[4], "moved", 5);
  ASSERT_EQ(0, Call(api.ModRec, note, kNote));
  std::string current;
  // A place remembered as ID 5 would find nothing now; the current record has to follow to 9.
  ASSERT_EQ(0, Move(api.ReadCurrentRec, current, kNote));
  EXPECT_EQ(note, current);
}

TEST(RecordsWithTriggers, TruncatingEveryRecordTypeIsAllOrNothing) {
  TestStore store;
  store.AddTablespace("SHOP", std::string(kShopScript) +
                                  "CREATE TRIGGER Keep BEFORE DELETE ON Note BEGIN SELECT RAISE(ABORT, 'kept'); END;");
  Session s;
  ASSERT_EQ(0, s.Login());
  ASSERT_EQ(0, s.Open(kShop, "SHOP"));
  const ClientApi& api = ClientApi::Get();
  std::string item = Item("A"), note(kNoteLength, '\0');
  char* p = &item[0];
  ASSERT_EQ(0, api.NewRec(s.handle(), kShop, kItem, kItemLength, &p));
  p = &note[0];
  ASSERT_EQ(0, api.NewRec(s.handle(), kShop, kNote, kNoteLength, &p));
  // Record type -1 means all of them. The trigger refuses to delete the note, so the whole call
  // fails, although ITEM could have been emptied.
  EXPECT_EQ(10057, api.TruncateFile(s.handle(), kShop, -1));
  int count = 0;
  ASSERT_EQ(0, api.GetCount(s.handle(), kShop, kItem, &count));
  EXPECT_EQ(1, count);  // ITEM, emptied first, is back
}

TEST(RecordsWithTriggers, ValuesTheStoreFillsInComeBack) {
  TestStore store;
  // Fill runs on an insert and Touch on a change of the quantity. Fill itself sets only the total,
  // so it does not set off Touch.
  store.AddTablespace("SHOP", std::string(kShopScript) +
                                  "CREATE TRIGGER Fill AFTER INSERT ON Item BEGIN "
                                  "UPDATE Item SET total = 100 + NEW.qty WHERE rowid = NEW.rowid; END;"
                                  "CREATE TRIGGER Touch AFTER UPDATE OF qty ON Item BEGIN "
                                  "UPDATE Item SET price = 2.5 WHERE rowid = NEW.rowid; END;");
  Session s;
  ASSERT_EQ(0, s.Login());
  ASSERT_EQ(0, s.Open(kShop, "SHOP"));
  std::string image = Item("A", 'a', 7);
  char* p = &image[0];
  ASSERT_EQ(0, ClientApi::Get().NewRec(s.handle(), kShop, kItem, kItemLength, &p));
  // 100 + 7, computed by the trigger after the insert: the image has to be read back after the
  // triggers ran.
  EXPECT_EQ(107, Get32(image, 24));
  // The new quantity at offset 12 sets off Touch. The price in the image is still the old one, so
  // the 2.5 found afterwards comes from the trigger.
  Put32(image, 12, 8);
  ASSERT_EQ(0, ClientApi::Get().ModRec(s.handle(), kShop, kItem, kItemLength, &p));
  double price;
  std::memcpy(&price, &image[16], 8);
  EXPECT_EQ(2.5, price);
}

TEST(RecordsWithCompoundKeys, AUniqueCompoundKeyFindsAndGuardsItsRecords) {
  TestStore store;
  store.AddTablespace("PAIRS", "CREATE TABLE Pair(a CHAR(4), b INTEGER, v INTEGER, UNIQUE(a, b));");
  Session s;
  ASSERT_EQ(0, s.Login());
  ASSERT_EQ(0, s.Open(3, "PAIRS"));
  const ClientApi& api = ClientApi::Get();
  // The image has a in bytes 0 to 3, b at 4 and v at 8, 12 bytes together.
  auto pair = [](const char* a, int b, int v) {
    std::string image(12, '\0');
    std::memcpy(&image[0], a, std::strlen(a));
    Put32(image, 4, b);
    Put32(image, 8, v);
    return image;
  };
  // Neither field is unique alone, as "x" and 1 both come twice; only the pairs differ. The loop
  // copies each image because the call needs a block it can write to.
  for (std::string image : {pair("x", 1, 10), pair("x", 2, 20), pair("y", 1, 30)}) {
    char* p = &image[0];
    ASSERT_EQ(0, api.NewRec(s.handle(), 3, 10000, 12, &p));
  }
  // The pair ("x", 2) exists already, and the different v of 99 does not help.
  std::string clash = pair("x", 2, 99);
  char* p = &clash[0];
  EXPECT_EQ(10005, api.NewRec(s.handle(), 3, 10000, 12, &p));
  ASSERT_EQ(0, api.DefineKey(s.handle(), 3, 10000, 3));  // A_B, the unnamed UNIQUE(a, b)
  std::string probe = pair("x", 2, 0);
  p = &probe[0];
  ASSERT_EQ(0, api.FindRec(s.handle(), 3, 10000, 12, &p));
  // The probe had 0 here, so 20 was read from the record.
  EXPECT_EQ(20, Get32(probe, 8));
}

TEST_F(Records, KeysMustBeDefinedAndBeKeys) {
  ASSERT_EQ(0, New(Item("A")));
  std::string probe = Item("A");
  EXPECT_EQ(10021, Call(api.FindRec, probe));       // no current key
  EXPECT_EQ(10013, Key(kPrice));                    // PRICE has no index
  EXPECT_EQ(10013, Key(1000));                      // a field of another record type
  EXPECT_EQ(0, Key(kCode));
  // -1 takes the current key away, after which a find answers 10021 again.
  EXPECT_EQ(0, Key(-1));
  EXPECT_EQ(10021, Call(api.FindRec, probe));
}

TEST_F(Records, RecordCallsCheckTheirArguments) {
  std::string image = Item("A");
  char* p = &image[0];
  // The length has to match the record type exactly; one byte less is refused with 10036.
  EXPECT_EQ(10036, api.NewRec(s.handle(), kShop, kItem, kItemLength - 1, &p));
  // Here 10002 is the number of a record type that the tablespace lacks, not the result code of
  // the same value. 9999 lies below the first type, 10000.
  EXPECT_EQ(10012, api.NewRec(s.handle(), kShop, 10002, kItemLength, &p));
  EXPECT_EQ(10012, api.NewRec(s.handle(), kShop, 9999, kItemLength, &p));
  // Tablespace number 6 was not opened on this handle.
  EXPECT_EQ(10004, api.NewRec(s.handle(), 6, kItem, kItemLength, &p));
  EXPECT_EQ(10050, api.NewRec(s.handle(), kShop, kItem, kItemLength, nullptr));
  char* none = nullptr;
  // A null block and a null pointer to the block get the same answer, 10050.
  EXPECT_EQ(10050, api.ModRec(s.handle(), kShop, kItem, kItemLength, &none));
  EXPECT_EQ(10015, api.NewRec(s.handle() + 100, kShop, kItem, kItemLength, &p));
}

// One current key, -1 for none, and the codes in the order that moves from the first record to the
// last must give.
struct OrderCase {
  const char* what;
  int key;
  Strings forward;
};

// GoogleTest prints the case through this function, so a failure shows its description instead of
// raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.what; }

class MoveOrder : public ShopTest, public ::testing::WithParamInterface<OrderCase> {};

// Codes, kinds and quantities chosen so that every order differs.
TEST_P(MoveOrder, MovesFollowTheCurrentKeyWithTiesInInsertionOrder) {
  ASSERT_EQ(0, NewItems({Item("b", 'm', 5), Item("B", 'z', 3), Item("\xE1", 'a', 5), Item("a", 'm', 1)}));
  ASSERT_EQ(0, Key(GetParam().key));
  Strings forward, backward;
  std::string image;
  // The loops end at the first result other than 0, which is also what a failed call gives; the
  // comparisons below then show the missing codes.
  for (int r = Move(api.FirstRec, image); r == 0; r = Move(api.NextRec, image)) forward.push_back(CodeOf(image));
  for (int r = Move(api.LastRec, image); r == 0; r = Move(api.PrevRec, image)) backward.push_back(CodeOf(image));
  EXPECT_EQ(GetParam().forward, forward);
  // Backwards has to be the exact reverse, ties included: by quantity, \xE1 comes before b, which
  // was inserted earlier.
  EXPECT_EQ(Strings(forward.rbegin(), forward.rend()), backward);
}

// The compound key sorts by kind and then quantity: \xE1 has kind 'a', a and b share 'm' and
// follow their quantities 1 and 5, and B with 'z' comes last although its quantity is only 3. By
// quantity alone, b and \xE1 tie at 5 and keep their insertion order.
INSTANTIATE_TEST_SUITE_P(
    Keys, MoveOrder,
    ::testing::Values(OrderCase{"no key: insertion order", -1, {"b", "B", "\xE1", "a"}},
                      OrderCase{"character key: bytes, case-sensitive", kCode, {"B", "a", "b", "\xE1"}},
                      OrderCase{"number key: ties in insertion order", kQty, {"a", "B", "b", "\xE1"}},
                      OrderCase{"compound key", kKindQty, {"\xE1", "a", "b", "B"}}));

TEST_F(Records, NextWithoutACurrentRecordStartsAtTheFirstAndStopsAfterTheLast) {
  std::string image;
  EXPECT_EQ(10002, Move(api.FirstRec, image));
  ASSERT_EQ(0, NewItems({Item("A"), Item("B")}));  // B is now current
  EXPECT_EQ(10002, Move(api.NextRec, image));
  ASSERT_EQ(0, Move(api.ReadCurrentRec, image));
  EXPECT_EQ("B", CodeOf(image));  // a failed move keeps the current record

  // A new connection has no current record, which the inserts on s would already have set.
  Session fresh;
  ASSERT_EQ(0, fresh.Login());
  ASSERT_EQ(0, fresh.Open(kShop, "SHOP"));
  char* p = nullptr;
  EXPECT_EQ(10002, api.ReadCurrentRec(fresh.handle(), kShop, kItem, kItemLength, &p));
  ASSERT_EQ(0, api.NextRec(fresh.handle(), kShop, kItem, kItemLength, &p));
  EXPECT_EQ("A", CodeOf(TakeBlock(p, kItemLength)));
  // Passes when PrevRec answers 10002: nothing lies before A.
  ASSERT_EQ(0, api.PrevRec(fresh.handle(), kShop, kItem, kItemLength, &p) == 10002 ? 0 : 1);
}

TEST_F(Records, ModRecAndDelRecActOnTheRecordOfTheUniqueCurrentKey) {
  ASSERT_EQ(0, NewItems({Item("A", 'a', 1), Item("B", 'b', 2), Item("C", 'c', 3)}));
  ASSERT_EQ(0, Key(kCode));
  std::string changed = Item("B", 'q', 20, 9.5);
  // The unique key picks the record by the code in the image, so B is changed although C was
  // inserted last.
  ASSERT_EQ(0, Call(api.ModRec, changed));
  std::string gone = Item("C");
  // Only the code has to match; the other fields of this image differ from the stored C.
  ASSERT_EQ(0, Call(api.DelRec, gone));
  std::string unknown = Item("Z");
  EXPECT_EQ(10002, Call(api.ModRec, unknown));
  EXPECT_EQ(10002, Call(api.DelRec, unknown));
  char* all = nullptr;
  int length = 0;
  ASSERT_EQ(0, api.GetAllRec(s.handle(), kShop, kItem, &length, &all));
  std::string records = TakeBlock(all, length);
  // The records come in one block, one behind the other without gaps, so two of them give twice
  // the record length.
  ASSERT_EQ(2 * kItemLength, length);
  EXPECT_EQ(Item("A", 'a', 1), records.substr(0, kItemLength));
  EXPECT_EQ(Item("B", 'q', 20, 9.5), records.substr(kItemLength));
}

TEST_F(Records, WithANonUniqueKeyTheCurrentRecordMustMatch) {
  ASSERT_EQ(0, NewItems({Item("A", 'a', 7), Item("B", 'b', 7)}));
  ASSERT_EQ(0, Key(kQty));
  // Only the quantity counts for this key; the empty code and kind are ignored.
  std::string probe = Item("", 0, 7);
  ASSERT_EQ(0, Call(api.FindRec, probe));          // A, the first of the two
  ASSERT_EQ(0, Call(api.FindRecNext, probe));      // B
  EXPECT_EQ("B", CodeOf(probe));
  std::string other = Item("B", 'b', 8);
  EXPECT_EQ(10002, Call(api.ModRec, other));       // the current record has 7, not 8
  std::string same = Item("B2", 'b', 7);
  // The quantity is still 7, so the current record B is written and becomes B2 without losing its
  // place.
  ASSERT_EQ(0, Call(api.ModRec, same));
  EXPECT_EQ(10002, Call(api.FindRecNext, probe));  // nothing after B
  // The failed step before left the place at B2, so one step back reaches A.
  ASSERT_EQ(0, Call(api.FindRecPrev, probe));
  EXPECT_EQ("A", CodeOf(probe));
}

TEST_F(Records, WithoutAKeyTheCurrentRecordIsWritten) {
  ASSERT_EQ(0, NewItems({Item("A"), Item("B")}));
  Session fresh;
  ASSERT_EQ(0, fresh.Login());
  ASSERT_EQ(0, fresh.Open(kShop, "SHOP"));
  std::string image = Item("X");
  char* p = &image[0];
  EXPECT_EQ(10002, api.ModRec(fresh.handle(), kShop, kItem, kItemLength, &p));  // no current record yet
  std::string first;
  // The inserts left B as the current record of s; this moves it to A.
  ASSERT_EQ(0, Move(api.FirstRec, first));
  std::string renamed = Item("A2", 'z', 4);
  // Without a key the code in the image is not looked up but written, so A becomes A2.
  ASSERT_EQ(0, Call(api.ModRec, renamed));
  std::string again;
  ASSERT_EQ(0, Move(api.ReadCurrentRec, again));
  EXPECT_EQ(renamed, again);
}

TEST_F(Records, AUniqueViolationAnswers10005AndChangesNothing) {
  ASSERT_EQ(0, NewItems({Item("A", 'a', 1), Item("B", 'b', 2)}));
  EXPECT_EQ(10005, New(Item("A", 'x', 9)));
  ASSERT_EQ(0, Key(kCode));
  std::string clash = Item("B");
  ASSERT_EQ(0, Call(api.FindRec, clash));
  std::string image;
  ASSERT_EQ(0, Move(api.FirstRec, image));  // A is current
  // With the CODE key still set, ModRec would look up B by the code in the image and change B
  // itself, without a clash. Without a key it tries to give B's code to the current record A.
  ASSERT_EQ(0, Key(-1));
  std::string toB = Item("B", 'a', 1);
  EXPECT_EQ(10005, Call(api.ModRec, toB));
  int count = 0;
  ASSERT_EQ(0, api.GetCount(s.handle(), kShop, kItem, &count));
  EXPECT_EQ(2, count);
}

TEST_F(Records, MovesGoOnFromADeletedRecord) {
  ASSERT_EQ(0, NewItems({Item("A", 'a', 1), Item("B", 'b', 2), Item("C", 'c', 3)}));
  ASSERT_EQ(0, Key(kQty));
  std::string image;
  ASSERT_EQ(0, Move(api.FirstRec, image));
  ASSERT_EQ(0, Move(api.NextRec, image));
  // QTY is not unique, so the image has to agree with the current record; it does, having just
  // been read from it.
  ASSERT_EQ(0, Call(api.DelRec, image));  // B
  EXPECT_EQ(10002, Move(api.ReadCurrentRec, image));
  // The deleted B leaves its place at quantity 2 behind, and the next record from there is C with
  // 3.
  ASSERT_EQ(0, Move(api.NextRec, image));
  EXPECT_EQ("C", CodeOf(image));
}

TEST_F(Records, CountAndTruncate) {
  int count = -1;
  ASSERT_EQ(0, api.GetCount(s.handle(), kShop, kItem, &count));
  EXPECT_EQ(0, count);
  ASSERT_EQ(0, NewItems({Item("A"), Item("B")}));
  std::string note(kNoteLength, '\0');
  ASSERT_EQ(0, Call(api.NewRec, note, kNote));
  ASSERT_EQ(0, api.TruncateFile(s.handle(), kShop, kItem));
  ASSERT_EQ(0, api.GetCount(s.handle(), kShop, kItem, &count));
  EXPECT_EQ(0, count);
  ASSERT_EQ(0, api.GetCount(s.handle(), kShop, kNote, &count));
  // Emptying ITEM leaves the records of other types alone.
  EXPECT_EQ(1, count);
  ASSERT_EQ(0, api.TruncateFile(s.handle(), kShop, -1));  // every record type
  ASSERT_EQ(0, api.GetCount(s.handle(), kShop, kNote, &count));
  EXPECT_EQ(0, count);
  // 10005 is a record type number here, one that SHOP does not have.
  EXPECT_EQ(10012, api.TruncateFile(s.handle(), kShop, 10005));
}

TEST_F(Records, AllNonZeroBytesRoundTripThroughACharacterField) {
  std::string note(kNoteLength, '\0');
  Put32(note, 0, 77);
  // Byte value b lands at offset 3 + b, so 1 is at 4, right behind the ID, and 255 at 258. 0 is
  // left out because it ends a character field.
  for (int b = 1; b < 256; ++b) note[4 + b - 1] = static_cast<char>(b);
  // Kept apart because NewRec writes the stored record back into note.
  std::string sent = note;
  ASSERT_EQ(0, Call(api.NewRec, note, kNote));
  EXPECT_EQ(sent, note);

  Session other;
  ASSERT_EQ(0, other.Login());
  ASSERT_EQ(0, other.Open(kShop, "SHOP"));
  ASSERT_EQ(0, api.DefineKey(other.handle(), kShop, kNote, kNoteId));
  std::string probe(kNoteLength, '\0');
  Put32(probe, 0, 77);
  char* p = &probe[0];
  ASSERT_EQ(0, api.FindRec(other.handle(), kShop, kNote, kNoteLength, &p));
  EXPECT_EQ(sent, probe);

  // The store holds UTF-8: 0xF5 0xFB 0x80 are "ő", "ű" and "€".
  std::string three(kNoteLength, '\0');
  Put32(three, 0, 78);
  std::memcpy(&three[4], "\xF5\xFB\x80", 3);
  ASSERT_EQ(0, Call(api.NewRec, three, kNote));
  zd::DbPtr db;
  ASSERT_EQ(0, zd::OpenDatabase(zd::ToUtf8(store.TablespacePath("SHOP")), false, true, db));
  zd::StmtPtr q;
  ASSERT_EQ(0, zd::Prepare(db.get(), "SELECT body FROM Note WHERE id = 78", q));
  ASSERT_EQ(SQLITE_ROW, sqlite3_step(q.get()));
  // The file is read with SQLite directly, past the library's own conversion: three bytes went in,
  // and 2 + 2 + 3 = 7 bytes of UTF-8 are stored.
  EXPECT_EQ("\xC5\x91\xC5\xB1\xE2\x82\xAC", std::string(reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 0))));
}

TEST_F(Records, StoredValuesThatDoNotFitTheirFieldAreRefusedNotCut) {
  // Rows written by other tools, each with one value that its field cannot
  // hold exactly.
  zd::DbPtr db;
  // Opened directly because these values have to get into the table without the library's
  // conversion.
  ASSERT_EQ(0, zd::OpenDatabase(zd::ToUtf8(store.TablespacePath("SHOP")), false, false, db));
  for (const char* values : {"'ABCDEFGHIJKL', 1, 0",          // longer than CODE holds
                             "'\xE4\xB8\xAD', 1, 0",       // a character 1250 has not
                             "'Q', 5000000000, 0",            // beyond 32 bits
                             "'Q', 1.5, 0",                   // not a whole number
                             "'Q', 'many', 0",                // not a number at all
                             "'Q', 1, 'cheap'"}) {
    // Leaves one row for each case, so FirstRec can only meet the bad one.
    ASSERT_EQ(0, zd::Exec(db.get(), "DELETE FROM Item"));
    std::string insert = std::string("INSERT INTO Item(code, qty, price) VALUES(") + values + ")";
    ASSERT_EQ(0, zd::Exec(db.get(), insert)) << values;
    std::string image;
    EXPECT_EQ(10030, Move(api.FirstRec, image)) << values;
    char* all = nullptr;
    int length = 0;
    // One bad record fails the whole call, and no block with a part of the records is handed out.
    EXPECT_EQ(10030, api.GetAllRec(s.handle(), kShop, kItem, &length, &all)) << values;
    EXPECT_EQ(nullptr, all);
  }
  // Such a row can still be deleted.
  Session fresh;
  ASSERT_EQ(0, fresh.Login());
  ASSERT_EQ(0, fresh.Open(kShop, "SHOP"));
  ASSERT_EQ(0, api.DefineKey(fresh.handle(), kShop, kItem, kCode));
  // The row of the last case is still there, with the code 'Q' and the price 'cheap'.
  std::string probe = Item("Q");
  char* p = &probe[0];
  // The find reaches the row by its code but cannot turn the price into a number, hence 10030 and
  // not 10002.
  ASSERT_EQ(10030, api.FindRec(fresh.handle(), kShop, kItem, kItemLength, &p));
  // Deleting needs the key value only, so the price that cannot be read does not stand in its way.
  ASSERT_EQ(0, api.DelRec(fresh.handle(), kShop, kItem, kItemLength, &p));
  int count = -1;
  ASSERT_EQ(0, api.GetCount(fresh.handle(), kShop, kItem, &count));
  EXPECT_EQ(0, count);
  EXPECT_EQ(10002, api.NextRec(fresh.handle(), kShop, kItem, kItemLength, &p));
}

}  // namespace
