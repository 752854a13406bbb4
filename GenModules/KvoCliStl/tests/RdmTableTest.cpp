// The table object: binding, the name rules of its forwarding operations,
// unbound tables, bookmarks and cursors, copies; against a recording double
// of the function table.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AggregateOp.h"
#include "DbDesc.h"
#include "MoveDir.h"
#include "RdmBookmark.h"
#include "RdmCursor.h"
#include "RdmTable.h"
#include "RecordFixture.h"
#include "RecordingClient.h"
#include "TableFixture.h"

namespace {

// Drives the table object against a client that records each call as text and gives back prepared
// answers. A call goes from the table, which checks its binding and translates names, to the
// description, which turns a key name into its number, and from there to the client. The tests
// compare the recorded calls, the error codes with their arguments, and the record buffer that all
// tables on one description share. Where a name must be refused early, the list of calls has to
// stay empty.
typedef std::vector<std::string> Calls;

class RdmTableTest : public ::testing::Test {
 protected:
  RdmTableTest() : desc(ModelDesc()), model(&desc, "Model") {}
  // Runs before the members are destroyed, so every block taken from the client must already be
  // returned while the table and the description still exist.
  ~RdmTableTest() override { EXPECT_EQ(0, client.outstanding) << "blocks not given back"; }

  // The calls of one client function.
  Calls Sent(const std::string& function) const {
    // The opening bracket is part of the comparison, so asking for FindList does not also return
    // calls of a function whose name merely starts that way, such as FindListOr.
    Calls sent;
    for (const std::string& call : client.Calls())
      if (call.compare(0, function.size() + 1, function + "(") == 0) sent.push_back(call);
    return sent;
  }
  // Makes the raw bytes of one MODEL record; CITY is not given a value.
  std::string Model(const std::string& zip, int age) {
    return Rec(desc, "MODEL", {{"ZIP", zip}, {"AGE", std::to_string(age)}});
  }

  // The order matters: the table is built from the description and both are destroyed before the
  // client.
  RecordingClient client;
  DbDesc desc;
  RdmTable model;
};

// ---- binding --------------------------------------------------------------------

TEST_F(RdmTableTest, BindingTakesTheDictionarysFieldsAndNamesTheCounter) {
  EXPECT_STREQ("MODEL", model.GetName());
  EXPECT_EQ(&desc, model.GetDesc());
  // The table name itself is turned into upper case, but the counter name keeps the spelling
  // passed to the constructor, "Model". Another spelling there would address another counter.
  EXPECT_EQ("JARMUERT_Model_NextID", model.GetNextIdName());
  EXPECT_EQ("JARMUERT.MODEL", model.GetFullName());
  EXPECT_STREQ("JARMUERT", model.GetDbName());
  EXPECT_TRUE(model.IsFieldsChanged());
  // The compound key is no field of the table.
  EXPECT_EQ(3, model.GetFieldCount());
  StrVector names;
  EXPECT_EQ(StrVector() << "ZIP"
                        << "CITY"
                        << "AGE",
            model.GetFieldNames(names));
  EXPECT_FALSE(model.HasField("BY_PLACE", true));

  DbdFieldTable entries;
  model.GetFieldEntries(entries);
  EXPECT_EQ(4u, entries.size());  // with the compound key
  // The parts are found in either case and in an order other than the key's own, which is CITY,
  // ZIP.
  EXPECT_EQ("BY_PLACE", model.FindCompoundKey(StrVector() << "zip"
                                                          << "city"));
}

TEST_F(RdmTableTest, BindingToAnUnknownTableNamesTheTablespaceAndTheTable) {
  StrVector args;
  // The table name is reported as written, not in upper case.
  EXPECT_EQ(2002, ErrorOf([&] { RdmTable(&desc, "Nope"); }, &args));
  EXPECT_EQ(StrVector() << "JARMUERT"
                        << "Nope",
            args);
  EXPECT_EQ(2011, ErrorOf([&] { RdmTable(nullptr, "MODEL"); }));
}

TEST_F(RdmTableTest, GetNextIdAdvancesTheTablesCounter) {
  // The client hands out 41 and then 42. What the test is about is the counter name sent with each
  // call, which changes after SetNextIdName.
  client.nextId = 41;
  EXPECT_EQ(41, model.GetNextId());
  model.SetNextIdName("OWN_COUNTER");
  EXPECT_EQ(42, model.GetNextId());
  EXPECT_EQ((Calls{"GetNextId(7,\"JARMUERT_Model_NextID\")", "GetNextId(7,\"OWN_COUNTER\")"}),
            client.Calls());
}

// ---- name rules -------------------------------------------------------------------

TEST_F(RdmTableTest, KeyNamesGoThroughTheAliases) {
  model.FindRecByKey("zip");  // the field's own name, in lower case
  model.SetAlias("Postcode", "ZIP");
  model.FindRecByKey("postcode");
  model.DefineKey("AGE");
  model.FindList("by_place", MoveNone);
  // The last number is the key's position in the dictionary: ZIP is 0, AGE is 2 and BY_PLACE is 3.
  // The field name and its alias both arrive as 0.
  EXPECT_EQ((Calls{"DefineKey(7,5,10000,0)", "DefineKey(7,5,10000,0)", "DefineKey(7,5,10000,2)"}),
            Sent("DefineKey"));
  EXPECT_EQ(1u, Sent("FindList").size());
  // FindList carries the key number in its own call, so no DefineKey is recorded for the compound
  // key.
  EXPECT_NE(std::string::npos, Sent("FindList")[0].find(",5,10000,3)"));

  // A name that is no alias is passed on as it is, and the description
  // judges it.
  StrVector args;
  // The name in the error keeps its lower case, which shows that the description and not the field
  // lookup refused it; the field lookup reports names in upper case.
  EXPECT_EQ(2003, ErrorOf([&] { model.FindList("nope", MoveNone); }, &args));
  EXPECT_EQ(StrVector() << "MODEL"
                        << "nope",
            args);
}

TEST_F(RdmTableTest, MoveByKeyPassesItsKeyUnchanged) {
  model.SetAlias("POSTCODE", "ZIP");
  client.reply = Model("1111", 1);
  EXPECT_TRUE(model.MoveByKey(MoveFirst, "city"));
  EXPECT_EQ((Calls{"DefineKey(7,5,10000,1)"}), Sent("DefineKey"));
  // Clears the recorded calls, so the check below sees only what the refused move sends.
  client.Forget();
  // The alias is not translated, so the description does not know it.
  EXPECT_EQ(2003, ErrorOf([&] { model.MoveByKey(MoveFirst, "postcode"); }));
  EXPECT_TRUE(client.Calls().empty());
}

TEST_F(RdmTableTest, FieldNamesMustReachAFieldBeforeTheDescriptionIsCalled) {
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* name;
  };
  // Each row names something that is not a field: a star, an empty name, a compound key or an
  // unknown name. In the rows with several names the first one is valid, so they also show that
  // one bad name stops the whole call.
  const std::vector<Case> cases = {
      {"count of every row", [&] { model.ListAggregate("*", 0); }, "*"},
      {"sort again by the last field", [&] { model.SortList("", false); }, ""},
      {"unique key question", [&] { model.IsUniqueKeyField("by_place"); }, "BY_PLACE"},
      {"list search", [&] { model.ListFind("nope", "1", 0); }, "NOPE"},
      {"pairs",
       [&] {
         model.ListLocateMulti({{"ZIP", "1"}, {"x", "2"}}, 0);
       },
       "X"},
      {"field texts",
       [&] {
         StrVector out;
         model.GetFieldStrs(StrVector() << "zip"
                                        << "nope",
                            out);
       },
       "NOPE"},
  };
  for (const Case& c : cases) {
    StrVector args;
    EXPECT_EQ(2003, ErrorOf(c.call, &args)) << c.what;
    // The name comes back in upper case together with the table, the mark of a refusal by the
    // table's own field lookup.
    EXPECT_EQ(StrVector() << "MODEL" << c.name, args) << c.what;
  }
  EXPECT_TRUE(client.Calls().empty());
}

TEST_F(RdmTableTest, FieldArgumentsArriveAsTheFieldsOwnNames) {
  model.SetAlias("Town", "CITY");
  // The ages are out of order on purpose: 30, 10, 20. Before sorting, 20 is at position 2;
  // afterwards it is in the middle, at 1, whichever way the list is sorted.
  const std::string all = Recs({Model("2", 30), Model("1", 10), Model("3", 20)});
  model.SetList(all.data(), static_cast<int>(all.size()));
  model.SortList("age", true);
  EXPECT_EQ("AGE", model.GetSortField());
  EXPECT_EQ(1, model.ListFind("age", "20", 0));
  EXPECT_EQ("10", model.ListAggregate("age", AggregateMin));
  // The alias is translated to CITY before the question is asked, so the answer is false and not
  // an error about an unknown name.
  EXPECT_FALSE(model.IsUniqueKeyField("town"));
  EXPECT_TRUE(model.IsUniqueKeyField("age"));
  EXPECT_TRUE(model.IsCompoundKey("by_place"));
  EXPECT_TRUE(model.IsInCompoundKey("by_place", "CITY"));
  // The component is passed unchanged: an alias does not name it.
  EXPECT_FALSE(model.IsInCompoundKey("by_place", "town"));
}

// ---- list positions ----------------------------------------------------------------

TEST_F(RdmTableTest, GoToListPosIsSetListPos) {
  const std::string all = Recs({Model("1", 1), Model("2", 2), Model("3", 3)});
  RdmTable other(&desc, "MODEL");
  // With three records the valid positions are 0 to 2; the values cover those limits and both
  // sides beyond them.
  for (int pos : {-2, -1, 0, 2, 3}) {
    // The list is set anew for each position, so a refused move cannot influence the next round.
    model.SetList(all.data(), static_cast<int>(all.size()));
    const bool went = model.GoToListPos(pos);
    const int wentTo = model.GetListPos();
    // Both tables share one description and with it one list position and one record buffer. The
    // results of the first call have to be saved here, before the second table overwrites them.
    const std::string wentBuffer = Buffer(desc, "MODEL");
    other.SetList(all.data(), static_cast<int>(all.size()));
    EXPECT_EQ(other.SetListPos(pos), went) << pos;
    EXPECT_EQ(other.GetListPos(), wentTo) << pos;
    EXPECT_EQ(Buffer(desc, "MODEL"), wentBuffer) << pos;
  }
}

TEST_F(RdmTableTest, ListIsEmptyAfterAFindThatFoundNothing) {
  const std::string one = Model("1", 1);
  model.SetList(one.data(), static_cast<int>(one.size()));
  EXPECT_FALSE(model.IsListEmpty());
  // The client answers the next FindList with 10002, which the table reports as false and does not
  // throw. The list set before must not survive such a search, or a caller would read stale
  // records.
  client.Answer("FindList", {10002});
  EXPECT_FALSE(model.FindList("ZIP", MoveFirst));
  EXPECT_TRUE(model.IsListEmpty());
  EXPECT_EQ(0, model.GetListCount());
}

// ---- unbound tables -----------------------------------------------------------------

TEST_F(RdmTableTest, UnboundTableRefusesEverythingThatNeedsTheDescription) {
  // A default-made table has no description behind it.
  RdmTable t;
  StrVector out;
  std::string holder;
  DbdFieldTable entries;
  // Each row is one operation that must check the binding before anything else. Arguments are
  // mostly names that a bound table would know, so no other refusal can hide a missing check. A
  // new operation that uses the description belongs in this list.
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"Move", [&] { t.Move(MoveFirst); }},
      {"MoveByKey", [&] { t.MoveByKey(MoveFirst, "ZIP"); }},
      {"GoToListPos", [&] { t.GoToListPos(0); }},
      {"ListMove", [&] { t.ListMove(MoveFirst); }},
      {"DefineKey", [&] { t.DefineKey("ZIP"); }},
      {"GetKeyName", [&] { t.GetKeyName(); }},
      {"GetUniqueKeyName", [&] { t.GetUniqueKeyName(); }},
      {"DefineUniqueKey", [&] { t.DefineUniqueKey(); }},
      {"IsUniqueKeyField", [&] { t.IsUniqueKeyField("ZIP"); }},
      {"IsUniqueKey", [&] { t.IsUniqueKey("ZIP"); }},
      {"FindRec", [&] { t.FindRec(); }},
      {"FindRecByKey", [&] { t.FindRecByKey("ZIP"); }},
      {"FindRecNext", [&] { t.FindRecNext(); }},
      {"FindRecNextByKey", [&] { t.FindRecNextByKey("ZIP"); }},
      {"FindRecPrev", [&] { t.FindRecPrev(); }},
      {"FindRecPrevByKey", [&] { t.FindRecPrevByKey("ZIP"); }},
      {"FindRecAppend", [&] { t.FindRecAppend(); }},
      {"FindRecByKeyAppend", [&] { t.FindRecByKeyAppend("ZIP"); }},
      {"FindRecNextAppend", [&] { t.FindRecNextAppend(); }},
      {"FindRecNextByKeyAppend", [&] { t.FindRecNextByKeyAppend("ZIP"); }},
      {"FindRecPrevAppend", [&] { t.FindRecPrevAppend(); }},
      {"FindRecPrevByKeyAppend", [&] { t.FindRecPrevByKeyAppend("ZIP"); }},
      {"BeginLocalList", [&] { t.BeginLocalList(); }},
      {"FindList", [&] { t.FindList("", MoveNone); }},
      {"FindListOr", [&] { t.FindListOr("ZIP", MoveNone); }},
      {"FindGreater", [&] { t.FindGreater("ZIP", MoveNone); }},
      {"FindLess", [&] { t.FindLess("ZIP", MoveNone); }},
      {"FindListExcept", [&] { t.FindListExcept("ZIP", MoveNone); }},
      {"FindBetween", [&] { t.FindBetween("ZIP", MoveNone); }},
      {"FindListAppend", [&] { t.FindListAppend("ZIP"); }},
      {"FindListOrAppend", [&] { t.FindListOrAppend("ZIP"); }},
      {"FindGreaterAppend", [&] { t.FindGreaterAppend("ZIP"); }},
      {"FindLessAppend", [&] { t.FindLessAppend("ZIP"); }},
      {"FindListExceptAppend", [&] { t.FindListExceptAppend("ZIP"); }},
      {"FindBetweenAppend", [&] { t.FindBetweenAppend("ZIP"); }},
      {"ListNext", [&] { t.ListNext(); }},
      {"ListAggregate", [&] { t.ListAggregate("ZIP", 0); }},
      {"NewRec", [&] { t.NewRec(); }},
      {"ModRec", [&] { t.ModRec(true); }},
      {"DelRec", [&] { t.DelRec(true); }},
      {"TruncateFile", [&] { t.TruncateFile(); }},
      {"UpdateListItem", [&] { t.UpdateListItem(true); }},
      {"RemoveListItem", [&] { t.RemoveListItem(); }},
      {"GetListPos", [&] { t.GetListPos(); }},
      {"SetListPos", [&] { t.SetListPos(0); }},
      {"ClearRec", [&] { t.ClearRec(); }},
      {"ClearList", [&] { t.ClearList(); }},
      {"GetRecLen", [&] { t.GetRecLen(); }},
      {"GetFieldLen", [&] { t.GetFieldLen("ZIP", true); }},
      {"ReadCurrentRec", [&] { t.ReadCurrentRec(true); }},
      {"GetListCount", [&] { t.GetListCount(); }},
      {"IsListEmpty", [&] { t.IsListEmpty(); }},
      {"SortList", [&] { t.SortList("ZIP", false); }},
      {"GetSortField", [&] { t.GetSortField(); }},
      {"GetKeyFields", [&] { t.GetKeyFields("BY_PLACE", out); }},
      {"IsCompoundKey", [&] { t.IsCompoundKey("BY_PLACE"); }},
      {"IsInCompoundKey", [&] { t.IsInCompoundKey("BY_PLACE", "ZIP"); }},
      {"GetKeyFieldsOrSelf", [&] { t.GetKeyFieldsOrSelf("ZIP", out); }},
      {"GetFieldStrs", [&] { t.GetFieldStrs(StrVector() << "ZIP", out); }},
      {"ListLocateMulti",
       [&] {
         t.ListLocateMulti({{"ZIP", "1"}}, 0);
       }},
      {"ListLocate", [&] { t.ListLocate("ZIP", "1", 0); }},
      {"ListFindMulti",
       [&] {
         t.ListFindMulti({{"ZIP", "1"}}, 0);
       }},
      {"ListFind", [&] { t.ListFind("ZIP", "1", 0); }},
      {"ListRemoveAt", [&] { t.ListRemoveAt(0); }},
      {"ListFindRemove", [&] { t.ListFindRemove("ZIP", "1", 0); }},
      {"ListRemoveAll", [&] { t.ListRemoveAll("ZIP", "1", 0); }},
      {"GetNextId", [&] { t.GetNextId(); }},
      {"GetCount", [&] { t.GetCount(); }},
      {"CreateBookmark", [&] { t.CreateBookmark("B"); }},
      {"CreateCursor", [&] { t.CreateCursor("C", "ZIP"); }},
      {"GetDbName", [&] { t.GetDbName(); }},
      {"GetFullName", [&] { t.GetFullName(); }},
      {"LockRecord", [&] { t.LockRecord(1, holder); }},
      {"UnlockRecord", [&] { t.UnlockRecord(1); }},
      {"WhoMadeLock", [&] { t.WhoMadeLock(1, holder); }},
      {"BeginTransaction", [&] { t.BeginTransaction("T", true); }},
      {"EndTransaction", [&] { t.EndTransaction(true); }},
      {"SetList", [&] { t.SetList("", 0); }},
      {"ListAppendCurrent", [&] { t.ListAppendCurrent(); }},
      {"ListAddValues", [&] { t.ListAddValues("ZIP", StrVector() << "1"); }},
      {"ListAddColumns", [&] { t.ListAddColumns(FieldColumns()); }},
      {"GetFieldEntries", [&] { t.GetFieldEntries(entries); }},
      {"FindCompoundKey", [&] { t.FindCompoundKey(StrVector() << "ZIP"); }},
      {"GetSqlInfo by id", [&] { t.GetSqlInfo(0); }},
      {"GetSqlInfo by name", [&] { t.GetSqlInfo("ZIP"); }},
      {"SetOptions", [&] { t.SetOptions(KvSet()); }},
      {"GetOptions", [&] { t.GetOptions(); }},
      {"AddOption", [&] { t.AddOption(5); }},
      {"RemoveOption", [&] { t.RemoveOption(5); }},
      {"SetFields", [&] { t.SetFields(StrVector() << "ZIP"); }},
      {"CopyFields", [&] { t.CopyFields(model); }},
  };
  for (const auto& call : calls) {
    StrVector args;
    // The same code comes from every row, without arguments, since there is no table name to
    // report. Even a question such as IsListEmpty throws here and does not answer true.
    EXPECT_EQ(2011, ErrorOf(call.second, &args)) << call.first;
    EXPECT_TRUE(args.empty()) << call.first;
  }
  // None of the refused operations may have reached the client.
  EXPECT_TRUE(client.Calls().empty());
}

TEST_F(RdmTableTest, UnboundTableAnswersWhatNeedsNoDescription) {
  RdmTable t;
  EXPECT_STREQ("", t.GetName());
  EXPECT_EQ(nullptr, t.GetDesc());
  EXPECT_EQ(0, t.GetFieldCount());
  EXPECT_EQ("", t.GetNextIdName());
  t.SetNextIdName("N");
  EXPECT_EQ("N", t.GetNextIdName());
  // Dropping a name that is not stored does nothing, so it needs no description.
  t.DropBookmark("B");
  t.DropCursor("C");
  EXPECT_EQ("", t.GetAlias("ZIP", false));
  // Names are looked up before the binding is checked.
  EXPECT_EQ(2034, ErrorOf([&] { t.BookmarkOperation1("B"); }));
  EXPECT_EQ(2034, ErrorOf([&] { t.BookmarkOperation0("B"); }));
  EXPECT_EQ(2037, ErrorOf([&] { t.CursorMove("C", MoveNext); }));
  // An unbound table has no fields, so the lookup fails with the code for an unknown field and not
  // with the one for a missing description.
  EXPECT_EQ(2003, ErrorOf([&] { t.GetField("ZIP"); }));
}

TEST_F(RdmTableTest, NotSupportedAlwaysThrows) {
  RdmTable unbound;
  // Bound and unbound tables must behave alike, so this refusal does not depend on the
  // description.
  for (RdmTable* t : {&model, &unbound}) {
    StrVector args;
    EXPECT_EQ(10038, ErrorOf([&] { t->NotSupported(); }, &args));
    EXPECT_TRUE(args.empty());
  }
}

// ---- bookmarks and cursors -------------------------------------------------------------

TEST_F(RdmTableTest, BookmarksAreKeptByName) {
  EXPECT_TRUE(model.CreateBookmark("first"));
  StrVector args;
  // A name can be used once per table. The refusal leaves the stored bookmark usable, as the
  // operations after it show.
  EXPECT_EQ(2036, ErrorOf([&] { model.CreateBookmark("first"); }, &args));
  EXPECT_EQ(StrVector() << "first", args);
  EXPECT_TRUE(model.BookmarkOperation1("first"));
  EXPECT_TRUE(model.BookmarkOperation0("first"));
  EXPECT_EQ(2034, ErrorOf([&] { model.BookmarkOperation1("other"); }, &args));
  EXPECT_EQ(StrVector() << "other", args);

  // The prepared answer makes the next bookmark operation fail. The client's code is thrown
  // unchanged, with the bookmark's name as the argument.
  client.Answer("BookmarkOperation", {10057});
  EXPECT_EQ(10057, ErrorOf([&] { model.BookmarkOperation0("first"); }, &args));
  EXPECT_EQ(StrVector() << "first", args);

  model.DropBookmark("other");  // not stored: nothing happens
  EXPECT_TRUE(Sent("BookmarkDrop").empty());
  model.DropBookmark("first");
  // One drop reaches the client, and the name is free afterwards, so the next use fails as
  // unknown.
  EXPECT_EQ(1u, Sent("BookmarkDrop").size());
  EXPECT_EQ(2034, ErrorOf([&] { model.BookmarkOperation1("first"); }));
}

TEST_F(RdmTableTest, RefusedBookmarkIsNotStored) {
  client.Answer("BookmarkCreate", {10040});
  StrVector args;
  // The name must be stored only after the client has accepted the bookmark. Otherwise the second
  // attempt with the same name would be refused as a duplicate.
  EXPECT_EQ(10040, ErrorOf([&] { model.CreateBookmark("b"); }, &args));
  EXPECT_EQ(StrVector() << "b", args);
  EXPECT_EQ(2034, ErrorOf([&] { model.BookmarkOperation1("b"); }));
  EXPECT_TRUE(model.CreateBookmark("b"));
}

TEST_F(RdmTableTest, CopiesShareTheServerBookmark) {
  model.CreateBookmark("b");
  {
    // The block limits the life of the copy. Both tables hold the same server bookmark, so
    // dropping it in one sends nothing while the other still uses it.
    RdmTable copy(model);
    model.DropBookmark("b");
    EXPECT_TRUE(Sent("BookmarkDrop").empty());
    EXPECT_TRUE(copy.BookmarkOperation1("b"));
  }
  // The drop is sent once, when the last table holding the bookmark lets go of it at the end of
  // the block.
  EXPECT_EQ(1u, Sent("BookmarkDrop").size());
}

TEST_F(RdmTableTest, CursorsMoveByTheirTranslatedKey) {
  model.SetAlias("POSTCODE", "ZIP");
  model.DefineKey("AGE");
  // Removes the DefineKey for AGE from the record, leaving only what the cursor sends.
  client.Forget();
  EXPECT_TRUE(model.CreateCursor("c", "postcode"));
  // Cursor names are unique within the table as well, even when the second one asks for another
  // key.
  EXPECT_EQ(2038, ErrorOf([&] { model.CreateCursor("c", "AGE"); }));

  client.reply = Model("1", 1);
  EXPECT_TRUE(model.CursorMove("c", MoveFirst));
  EXPECT_EQ("1", model.GetField("postcode").AsString());
  client.Answer("NextRec", {10002});
  EXPECT_FALSE(model.CursorMove("c", MoveNext));  // past the last record
  // The cursor's key is made current for the move, the table's key kept.
  EXPECT_EQ((Calls{"DefineKey(7,5,10000,0)", "DefineKey(7,5,10000,2)", "DefineKey(7,5,10000,0)",
                   "DefineKey(7,5,10000,2)"}),
            Sent("DefineKey"));
  EXPECT_EQ("AGE", model.GetKeyName());

  EXPECT_EQ(2037, ErrorOf([&] { model.CursorMove("d", MoveFirst); }));
  // Only the end of the records is reported as false; any other failing code, such as this one, is
  // thrown.
  client.Answer("NextRec", {10057});
  StrVector args;
  EXPECT_EQ(10057, ErrorOf([&] { model.CursorMove("c", MoveNext); }, &args));
  model.DropCursor("c");
  EXPECT_EQ(2037, ErrorOf([&] { model.CursorMove("c", MoveFirst); }));
}

TEST_F(RdmTableTest, ObjectsMadeFromTheTableTakeItsDescriptionAndName) {
  RdmFld field(model, "age", false);
  EXPECT_EQ(RdmFld(&desc, "MODEL", "age", false).GetFieldId(), field.GetFieldId());
  // AGE is the third field of the record and ids count from 0.
  EXPECT_EQ(2, field.GetFieldId());
  EXPECT_EQ(2003, ErrorOf([&] { RdmFld missing(model, "NOPE", true); }));

  RdmBookmark bookmark(&model);
  EXPECT_EQ("MODEL", bookmark.GetTableName());
  EXPECT_EQ(&desc, bookmark.GetDesc());

  model.DefineKey("AGE");
  client.reply = Model("1", 1);
  RdmCursor cursor(&model, "ZIP");
  // Used directly, the cursor returns a code, with 0 for success, where CursorMove of the table
  // answers true or false. The record it reads lands in the shared buffer, so the table sees it at
  // once.
  EXPECT_EQ(0, cursor.Move(MoveFirst));
  EXPECT_EQ("1", model.GetField("ZIP").AsString());
}

// ---- copies ------------------------------------------------------------------------------

TEST_F(RdmTableTest, CopyAddressesTheSameTableWithAliasesOfItsOwn) {
  model.SetAlias("POSTCODE", "ZIP");
  RdmTable copy(model);
  EXPECT_STREQ("MODEL", copy.GetName());
  EXPECT_EQ(&desc, copy.GetDesc());
  EXPECT_EQ(model.GetNextIdName(), copy.GetNextIdName());
  EXPECT_EQ(3, copy.GetFieldCount());
  EXPECT_EQ("POSTCODE", copy.GetAlias("ZIP", true));

  // The copy is renamed from the alias it took over, POSTCODE. The alias tables are separate from
  // then on, so the original keeps its name and does not know CODE.
  copy.SetAlias("CODE", "POSTCODE");
  EXPECT_EQ("POSTCODE", model.GetAlias("ZIP", true));
  EXPECT_EQ(2003, ErrorOf([&] { model.GetField("CODE"); }));

  // Both see the description's record buffer.
  copy.GetField("CODE").SetString("9999");
  // Aliases differ, but both fields lead to the same bytes, so a write through the copy changes
  // what the original reads.
  EXPECT_EQ("9999", model.GetField("POSTCODE").AsString());

  RdmTable assigned;
  assigned = copy;
  EXPECT_EQ("CODE", assigned.GetAlias("ZIP", true));
  // Assigning an unbound table takes away the description and the fields together, so nothing of
  // the former binding can still be used.
  assigned = RdmTable();
  EXPECT_EQ(2011, ErrorOf([&] { assigned.FindRec(); }));
  EXPECT_EQ(0, assigned.GetFieldCount());
}

}  // namespace
