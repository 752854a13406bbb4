// The fields of a table object and the aliases through which they are named.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "DbDesc.h"
#include "RdmTable.h"
#include "RecordFixture.h"
#include "RecordingClient.h"
#include "TableFixture.h"
#include "kvoclistl/rdmfld.h"

namespace {

// Checks how a table object names its fields: each field has its own name from the dictionary and
// an alias, at first the same, by which GetField finds it. The tests change aliases, add, replace
// and copy fields, and then look the fields up by alias, by position and by own name. Lookups turn
// the given name into upper case first, which decides several of the refusals. Much of the
// checking is about what remains after a refused call, since some operations change nothing and
// others keep the part already done.
class RdmTableFieldsTest : public ::testing::Test {
 protected:
  RdmTableFieldsTest() : desc(ModelDesc()), model(&desc, "MODEL") {}

  // Members are built in this order and destroyed in reverse, so the client outlives the
  // description and the description outlives the table that holds a pointer to it.
  RecordingClient client;
  DbDesc desc;
  RdmTable model;
};

TEST_F(RdmTableFieldsTest, FieldsAreFoundByNameInAnyCase) {
  // The addresses are compared, so both spellings must reach the same stored field and not two
  // equal copies.
  EXPECT_EQ(&model.GetField("city"), &model.GetField("CITY"));
  EXPECT_STREQ("CITY", model.GetField("City").GetName());
  const RdmTable& constant = model;
  EXPECT_EQ(&constant.GetField("zip"), &model.GetField("ZIP"));
  StrVector args;
  // BY_PLACE is a compound key of the dictionary and not a field, so the lookup fails and reports
  // the name in upper case.
  EXPECT_EQ(2003, ErrorOf([&] { model.GetField("by_place"); }, &args));
  EXPECT_EQ(StrVector() << "MODEL"
                        << "BY_PLACE",
            args);
  EXPECT_TRUE(model.HasField("age", true));
  EXPECT_TRUE(model.HasField("age", false));
}

TEST_F(RdmTableFieldsTest, PositionsCountInRecordOrderAndIndexesInNameOrder) {
  EXPECT_STREQ("ZIP", model.GetFieldAt(0).GetName());
  EXPECT_STREQ("AGE", model.GetFieldAt(2).GetName());
  // In record order the fields are ZIP, CITY, AGE; in name order they are AGE, CITY, ZIP. ZIP is
  // therefore position 0 but index 2, and an index must not be passed to GetFieldAt.
  EXPECT_EQ(2, model.GetFieldIndex("zip"));
  EXPECT_EQ(0, model.GetFieldIndex("AGE"));
  // The two values just outside the valid positions 0 to 2.
  for (int position : {-1, 3}) {
    StrVector args;
    EXPECT_EQ(2003, ErrorOf([&] { model.GetFieldAt(position); }, &args)) << position;
    EXPECT_EQ(StrVector() << "MODEL" << static_cast<long>(position), args) << position;
  }
  StrVector args;
  EXPECT_EQ(2003, ErrorOf([&] { model.GetFieldIndex("nope"); }, &args));
  EXPECT_EQ(StrVector() << "NOPE", args);
}

TEST_F(RdmTableFieldsTest, AnAliasReplacesTheFieldsName) {
  EXPECT_TRUE(model.SetAlias("Customer", "city"));
  EXPECT_STREQ("CITY", model.GetField("customer").GetName());
  EXPECT_EQ(2003, ErrorOf([&] { model.GetField("CITY"); }));
  EXPECT_EQ("CUSTOMER", model.GetAlias("city", true));
  // With true the field's own name counts, with false the alias. After the rename only the first
  // still knows CITY.
  EXPECT_TRUE(model.HasField("CITY", true));
  EXPECT_FALSE(model.HasField("CITY", false));

  // The field is no longer named by its own name.
  StrVector args;
  EXPECT_EQ(2003, ErrorOf([&] { model.SetAlias("OTHER", "CITY"); }, &args));
  EXPECT_EQ(StrVector() << "CITY", args);
  // Setting the same alias again changes nothing.
  EXPECT_TRUE(model.SetAlias("customer", "CITY"));
  // CITY no longer finds the field, yet the repeated call above is accepted, because CUSTOMER
  // already stands for that very field.
  EXPECT_EQ("CUSTOMER", model.GetAlias("CITY", true));
}

TEST_F(RdmTableFieldsTest, SetAliasCornerCases) {
  // Binding leaves the flag set, so it is cleared first to show whether SetAlias raises it.
  model.SetFieldsChanged(false);
  EXPECT_TRUE(model.SetAlias("zip", "ZIP"));  // the name itself, in another case
  EXPECT_FALSE(model.IsFieldsChanged());
  EXPECT_STREQ("ZIP", model.GetField("ZIP").GetName());

  StrVector args;
  // AGE already names another field. The refusal must come before the old alias of ZIP is given
  // up, or ZIP could no longer be found by name.
  EXPECT_EQ(2015, ErrorOf([&] { model.SetAlias("Age", "ZIP"); }, &args));
  EXPECT_EQ(StrVector() << "AGE", args);
  EXPECT_STREQ("ZIP", model.GetField("zip").GetName());
  EXPECT_STREQ("AGE", model.GetField("age").GetName());
  EXPECT_FALSE(model.IsFieldsChanged());

  // Renaming an alias keeps it pointing at its field.
  EXPECT_TRUE(model.SetAlias("Postcode", "ZIP"));
  EXPECT_TRUE(model.IsFieldsChanged());
  // The second argument is the name the field has at that moment, so after the first rename it is
  // POSTCODE and no longer ZIP.
  EXPECT_TRUE(model.SetAlias("Code", "POSTCODE"));
  EXPECT_STREQ("ZIP", model.GetField("code").GetName());
  EXPECT_EQ("CODE", model.GetAlias("ZIP", true));
  EXPECT_EQ(2003, ErrorOf([&] { model.GetField("POSTCODE"); }));
}

TEST_F(RdmTableFieldsTest, SetAliasesStopsAtTheFirstRefusal) {
  StrVector args;
  EXPECT_EQ(2015, ErrorOf([&] {
              // The pairs are handled in the order given: POSTCODE is set, AGE is refused because
              // a field still holds it, and YEARS is never tried. The first rename is not rolled
              // back.
              model.SetAliases({{"POSTCODE", "ZIP"}, {"AGE", "CITY"}, {"YEARS", "AGE"}});
            }));
  EXPECT_EQ("POSTCODE", model.GetAlias("ZIP", true));
  EXPECT_EQ("CITY", model.GetAlias("CITY", true));
  EXPECT_EQ("AGE", model.GetAlias("AGE", true));
  EXPECT_TRUE(model.SetAliases({{"TOWN", "CITY"}, {"YEARS", "AGE"}}));
  EXPECT_EQ("YEARS", model.GetAlias("age", false));
}

TEST_F(RdmTableFieldsTest, AliasListsAndMissingAliases) {
  model.SetAlias("POSTCODE", "ZIP");
  KvMap<std::string, std::string> out;
  // An entry already in the output map survives, so GetAliases adds to the map and does not
  // replace what it holds.
  out.Add("AGE", "KEPT");
  model.GetAliases(out);
  typedef std::map<std::string, std::string> Names;
  const Names expected = {{"AGE", "KEPT"}, {"CITY", "CITY"}, {"ZIP", "POSTCODE"}};
  EXPECT_EQ(expected, static_cast<const Names&>(out));
  // The flag decides what a missing field means: false gives an empty string, true throws.
  EXPECT_EQ("", model.GetAlias("NOPE", false));
  StrVector args;
  EXPECT_EQ(2003, ErrorOf([&] { model.GetAlias("nope", true); }, &args));
  EXPECT_EQ(StrVector() << "MODEL"
                        << "NOPE",
            args);
}

TEST_F(RdmTableFieldsTest, KeyNamesComeBackAsAliases) {
  EXPECT_EQ("", model.GetKeyName());  // no current key
  model.SetAlias("POSTCODE", "ZIP");
  model.DefineKey("postcode");
  EXPECT_EQ("POSTCODE", model.GetKeyName());
  model.SetAlias("YEARS", "AGE");
  // This getter does not translate, unlike GetKeyName: the alias YEARS is set, but AGE comes back.
  EXPECT_EQ("AGE", model.GetUniqueKeyName());  // the field's own name

  StrVector members;
  // The components come in the order of the key, CITY before ZIP, each under its current alias.
  model.GetKeyFields("BY_PLACE", members);
  EXPECT_EQ(StrVector() << "CITY"
                        << "POSTCODE",
            members);
  StrVector self;
  // A name that is no compound key gives a list with just its own alias.
  model.GetKeyFieldsOrSelf("postcode", self);
  EXPECT_EQ(StrVector() << "POSTCODE", self);

  // A component that is no longer a field has no alias.
  model.SetFields(StrVector() << "ZIP");
  // The dictionary still lists CITY as a component, but the table object has dropped that field,
  // so translating it to an alias fails.
  EXPECT_EQ(2003, ErrorOf([&] {
              StrVector out;
              model.GetKeyFields("BY_PLACE", out);
            }));
}

TEST_F(RdmTableFieldsTest, AddFieldRefusesNamesInUse) {
  for (const char* name : {"ZIP", "zip"}) {
    StrVector args;
    EXPECT_EQ(2003, ErrorOf([&] { model.AddField(RdmFld("MODEL", name, 'l', 4, false)); }, &args))
        << name;
    // The name is reported as it was written, though the comparison ignores its case.
    EXPECT_EQ(StrVector() << name, args);
  }
  // A field whose name an alias replaced still holds that name.
  model.SetAlias("POSTCODE", "ZIP");
  EXPECT_EQ(2003, ErrorOf([&] { model.AddField(RdmFld("MODEL", "ZIP", 'l', 4, false)); }));
  StrVector args;
  // A default-made field has no name to be stored under, and so the error carries no argument
  // either.
  EXPECT_EQ(2003, ErrorOf([&] { model.AddField(RdmFld()); }, &args));
  EXPECT_TRUE(args.empty());
  EXPECT_EQ(3, model.GetFieldCount());
  // The field under POSTCODE is still the bound one, not replaced by the refused detached field.
  EXPECT_FALSE(model.GetField("POSTCODE").IsDetached());
}

TEST_F(RdmTableFieldsTest, AddedDetachedFieldIsFoundUnderItsUpperCaseName) {
  model.AddField(RdmFld("other", "Extra", 'l', 4, false));
  EXPECT_EQ(4, model.GetFieldCount());
  RdmFld& extra = model.GetField("EXTRA");
  EXPECT_TRUE(extra.IsDetached());
  // GetField returns the stored object itself, so a value set through this reference is seen by
  // the next lookup even though a detached field has no record buffer.
  extra.SetInt(12);
  EXPECT_EQ(12, model.GetField("extra").AsInt());
  EXPECT_STREQ("Extra", model.GetFieldAt(3).GetName());
  StrVector names;
  EXPECT_EQ(StrVector() << "ZIP"
                        << "CITY"
                        << "AGE"
                        << "EXTRA",
            model.GetFieldNames(names));
}

TEST_F(RdmTableFieldsTest, SetFieldsTakesTheNamesAsWritten) {
  model.SetAlias("POSTCODE", "ZIP");
  model.SetFieldsChanged(false);
  model.SetFields(StrVector() << "AGE"
                              << "city");
  EXPECT_TRUE(model.IsFieldsChanged());
  EXPECT_EQ(2, model.GetFieldCount());
  EXPECT_STREQ("AGE", model.GetField("age").GetName());
  // Lookups search for CITY, but the field was stored as "city". It can be reached only by its
  // position.
  EXPECT_EQ(2003, ErrorOf([&] { model.GetField("city"); }));  // kept in lower case
  EXPECT_EQ(2003, ErrorOf([&] { model.GetField("POSTCODE"); }));
  EXPECT_STREQ("city", model.GetFieldAt(1).GetName());

  StrVector args;
  EXPECT_EQ(2003, ErrorOf(
                      [&] {
                        model.SetFields(StrVector() << "ZIP"
                                                    << "NOPE"
                                                    << "AGE");
                      },
                      &args));
  EXPECT_EQ(StrVector() << "MODEL"
                        << "NOPE",
            args);
  // What was made before the failure stays.
  EXPECT_EQ(1, model.GetFieldCount());
  EXPECT_STREQ("ZIP", model.GetField("zip").GetName());
}

TEST_F(RdmTableFieldsTest, CopyFieldsRebuildsFieldsOnThisTable) {
  RdmTable source(&desc, "MODEL");
  source.SetAlias("POSTCODE", "ZIP");
  source.AddField(RdmFld("X", "FLAGGED", 'l', 4, true));
  source.AddField(RdmFld("X", "TEXT", 'c', 8, false));

  RdmTable target(&desc, "MODEL");
  target.SetFieldsChanged(false);
  target.CopyFields(source);
  EXPECT_TRUE(target.IsFieldsChanged());
  EXPECT_EQ(5, target.GetFieldCount());
  EXPECT_STREQ("ZIP", target.GetField("postcode").GetName());
  EXPECT_FALSE(target.GetField("postcode").IsDetached());
  // Fields bound in the source are bound again here, to the description of the target.
  EXPECT_EQ(&desc, target.GetField("postcode").GetDesc());

  struct Case {
    const char* field;
    char type;
    int length;
    int flags;
  };
  for (const Case& c : {Case{"FLAGGED", 'l', 4, 4}, Case{"TEXT", 'c', 8, 0}}) {
    const RdmFld& copy = target.GetField(c.field);
    EXPECT_TRUE(copy.IsDetached()) << c.field;
    // The source field was made for table X; the copy belongs to the target table but keeps its
    // type, length and flags.
    EXPECT_STREQ("MODEL", copy.GetTableName()) << c.field;
    DbdFieldEntry entry;
    copy.GetFieldEntry(entry);
    EXPECT_EQ(c.type, entry.type) << c.field;
    EXPECT_EQ(c.length, entry.length) << c.field;
    EXPECT_EQ(c.flags, entry.flags) << c.field;
  }
}

// AddField keeps a field under its upper-cased name; the copy keeps it
// there, with the field's own name as it was written.
TEST_F(RdmTableFieldsTest, CopyFieldsKeepsAFieldAddedUnderALowerCaseName) {
  RdmTable source(&desc, "MODEL");
  source.AddField(RdmFld("X", "extra", 'i', 0, false));
  RdmTable target(&desc, "MODEL");
  target.CopyFields(source);
  // Source and target must answer alike, so the same checks run over both.
  for (const RdmTable* table : {&source, &target}) {
    EXPECT_TRUE(table->HasField("EXTRA", true));
    EXPECT_TRUE(table->HasField("extra", false));
    EXPECT_STREQ("extra", table->GetField("EXTRA").GetName());
    EXPECT_STREQ("extra", table->GetFieldAt(3).GetName());
  }
  EXPECT_TRUE(target.GetField("extra").IsDetached());
  EXPECT_STREQ("MODEL", target.GetField("extra").GetTableName());
}

TEST_F(RdmTableFieldsTest, CopyFieldsFromItselfKeepsTheFields) {
  model.SetAlias("POSTCODE", "ZIP");
  // Copying a table onto itself must not clear the fields before they have been read; all three
  // fields, their order and the alias have to survive.
  model.CopyFields(model);
  EXPECT_EQ(3, model.GetFieldCount());
  EXPECT_STREQ("ZIP", model.GetField("POSTCODE").GetName());
  EXPECT_STREQ("AGE", model.GetFieldAt(2).GetName());
}

TEST_F(RdmTableFieldsTest, CopyFieldsRefusesFieldsTheDictionaryLacks) {
  RdmTable other(&desc, "OTHER");
  StrVector args;
  // X is a bound field of OTHER and has to be looked up again under MODEL, where the dictionary
  // lacks it. Detached fields need no such lookup, which is why they can be copied to any table.
  EXPECT_EQ(2003, ErrorOf([&] { model.CopyFields(other); }, &args));
  EXPECT_EQ(StrVector() << "MODEL"
                        << "X",
            args);
}

}  // namespace
