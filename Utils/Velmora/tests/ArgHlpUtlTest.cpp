// Command-line parse, rules, title and help text of ArgHlpUtl.
#include "ArgHlpUtl.h"

#include "ArgHelperException.h"
#include "Cp1250.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Maps a parameter id to its value. A switch given without a value is present with an empty string
// and one not given has no entry, so comparing two maps tells the two apart.
typedef std::map<std::string, std::string> Values;

// Runs CheckArguments with the given arguments behind a program name.
void Check(ArgHlpUtl& helper, const std::vector<std::string>& args) {
  // The first slot stands for the program name, which is not checked as an argument: with no
  // further arguments the result is a help request, not an unknown parameter.
  std::vector<const char*> argv{"velmora.exe"};
  // Only pointers are stored; the strings stay owned by args, which outlives the call.
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  // No null pointer closes this array, unlike the argv of main, so its end is known from the count
  // alone.
  helper.CheckArguments(static_cast<int>(argv.size()), argv.data());
}

// What one check gave: the values of the listed ids, or the fault.
struct Outcome {
  bool failed = false;
  // Stays 0 when nothing is thrown, which lets the rule cases use 0 for "accepted".
  int code = 0;
  std::string text;
  std::string place;
  bool help = false;
  Values values;
};

// Turns an ArgHelperException into data so that table-driven cases can compare it. Any other
// exception passes through and fails the test. After a fault, help and values keep their defaults,
// because the helper is not queried any more.
Outcome CheckOutcome(ArgHlpUtl& helper, const std::vector<std::string>& args,
            const std::vector<std::string>& ids) {
  Outcome out;
  try {
    Check(helper, args);
  } catch (const ArgHelperException& e) {
    out.failed = true;
    out.code = e.GetCode();
    out.text = e.GetText();
    out.place = e.GetPlace();
    return out;
  }
  out.help = helper.IsHelpRequested();
  for (const std::string& id : ids) {
    // Asking IsGiven first keeps ids that were not given out of the map; an empty string then
    // means that the switch was given bare.
    if (helper.IsGiven(id)) out.values[id] = helper.GetParameterValue(id);
  }
  return out;
}

const char kCheck[] = "ArgHlpUtl::CheckArguments";

// ---------------------------------------------------------------- parse

// Value options "-se" and "-usr", a stand-alone switch "-v", and "-p" beside
// "-psw" to show that a shorter switch wins the prefix match.
ArgHlpUtl ParseHelper() {
  ArgHlpUtl h;
  h.RegisterParameter("service", "-se", "", ArgHlpUtl::PT_VALUE);
  h.RegisterParameter("user", "-usr", "", ArgHlpUtl::PT_VALUE);
  h.RegisterParameter("verbose", "-v", "", ArgHlpUtl::PT_SWITCH);
  h.RegisterParameter("p", "-p", "", ArgHlpUtl::PT_VALUE);
  h.RegisterParameter("password", "-psw", "", ArgHlpUtl::PT_VALUE);
  return h;
}

struct ParseCase {
  const char* name;
  std::vector<std::string> args;
  bool help;
  Values values;
};

// An exact match goes before a prefix match: "-psw" alone sets password, while "-pswtitok" falls
// to "-p" and leaves "swtitok" as its value. Help switches count only as whole arguments, and
// options beside them still get their values.
TEST(ArgHlpUtlParse, ValuesAndHelpRequests) {
  const std::vector<ParseCase> cases = {
      {"no argument at all", {}, true, {}},
      {"value glued to its switch", {"-sefoo"}, false, {{"service", "foo"}}},
      {"switch alone gives an empty value", {"-se"}, false, {{"service", ""}}},
      {"stand-alone switch", {"-v"}, false, {{"verbose", ""}}},
      {"later argument replaces the value", {"-sea", "-usrx", "-seb"}, false,
       {{"service", "b"}, {"user", "x"}}},
      {"exact help switch", {"-help"}, true, {}},
      {"help beside options", {"-sefoo", "-H"}, true, {{"service", "foo"}}},
      {"shorter switch wins the prefix", {"-pswtitok"}, false, {{"p", "swtitok"}}},
      {"exact longer switch still matches", {"-psw"}, false, {{"password", ""}}},
      {"value keeps its own switch text", {"-se-usr"}, false, {{"service", "-usr"}}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new helper for each case keeps values and the help flag of one command line out of the
    // next.
    ArgHlpUtl h = ParseHelper();
    // Every id of ParseHelper is queried, so a value that lands under the wrong id also breaks the
    // comparison.
    Outcome out = CheckOutcome(h, c.args, {"service", "user", "verbose", "p", "password"});
    ASSERT_FALSE(out.failed) << out.code;
    EXPECT_EQ(c.help, out.help);
    EXPECT_EQ(c.values, out.values);
  }
}

TEST(ArgHlpUtlParse, LongValueIsCutTo8192Characters) {
  ArgHlpUtl h = ParseHelper();
  std::string value(9000, 'x');
  // Index 8191 is the last character kept, so the mark shows that the cut falls right behind it.
  // The limit counts the value without its "-se".
  value[8191] = 'y';
  Check(h, {"-se" + value});
  const std::string kept = h.GetParameterValue("service");
  ASSERT_EQ(8192u, kept.size());
  EXPECT_EQ(value.substr(0, 8192), kept);
}

struct FaultCase {
  const char* name;
  std::vector<std::string> args;
  int code;
  std::string text;  // UTF-8
};

// Code -998 means that no switch matched, -1000 that a switch taking no value had text behind it.
// A help request does not hide such faults, and the first bad argument from the left is the one
// reported.
TEST(ArgHlpUtlParse, Faults) {
  const std::vector<FaultCase> cases = {
      {"switches are case-sensitive", {"-SEfoo"}, -998, u8"Ismeretlen paraméter:-SEfoo"},
      {"nothing matches", {"foo"}, -998, u8"Ismeretlen paraméter:foo"},
      {"empty argument", {""}, -998, u8"Ismeretlen paraméter:"},
      {"switch longer than the argument", {"-us"}, -998, u8"Ismeretlen paraméter:-us"},
      {"help switch with a tail", {"-helpme"}, -1000, u8"Hibás paraméter:-helpme"},
      {"stand-alone switch with a tail", {"-vx"}, -1000, u8"Hibás paraméter:-vx"},
      {"unknown argument beside help", {"-h", "-SEx"}, -998, u8"Ismeretlen paraméter:-SEx"},
      {"first fault in command-line order", {"-hx", "-SEx"}, -1000, u8"Hibás paraméter:-hx"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    ArgHlpUtl h = ParseHelper();
    Outcome out = CheckOutcome(h, c.args, {});
    ASSERT_TRUE(out.failed);
    EXPECT_EQ(c.code, out.code);
    // Fault texts come in code page 1250, where "é" is the one byte E9 instead of the UTF-8 pair
    // C3 A9, hence the conversion. The u8 literals in the table initialise a std::string only up
    // to C++17; from C++20 they have type char8_t.
    EXPECT_EQ(Cp1250(c.text), out.text);
    EXPECT_EQ(kCheck, out.place);
  }
}

TEST(ArgHlpUtlParse, NoSwitchRegisteredAtAll) {
  // Only the help id exists; any other argument is unknown.
  ArgHlpUtl h;
  Outcome out = CheckOutcome(h, {"-x"}, {});
  ASSERT_TRUE(out.failed);
  EXPECT_EQ(-998, out.code);
}

// ---------------------------------------------------------------- rules

// "a", "b" and "c" form a group of which exactly one must be given ("c" has
// two switches); "d" may only be given together with "a"; "r" is required.
ArgHlpUtl RuleHelper(bool withRequired) {
  ArgHlpUtl h;
  h.RegisterParameter("a", "-a", "first", ArgHlpUtl::PT_VALUE);
  h.RegisterParameter("b", "-b", "second", ArgHlpUtl::PT_VALUE);
  // "-cc" is registered ahead of "-c" on purpose of neither list: the help text still prints "-c"
  // first.
  h.RegisterParameter("c", "-cc", "third", ArgHlpUtl::PT_VALUE);
  h.RegisterParameter("c", "-c", "third", ArgHlpUtl::PT_VALUE);
  h.RegisterParameter("d", "-d", "fourth", ArgHlpUtl::PT_VALUE);
  h.RegisterConditionalRequiredParameters("group", "a");
  h.RegisterConditionalRequiredParameters("group", "b");
  h.RegisterConditionalRequiredParameters("group", "c");
  // The partner comes first and the dependent second: "d" needs "a", but "a" may stand alone.
  h.RegisterDependentParameter("a", "d");
  // Optional because a required "r" would make the cases that omit it fail with -994.
  if (withRequired) {
    h.RegisterParameter("r", "-r", "needed", ArgHlpUtl::PT_VALUE);
    h.RegisterRequiredParameter("r");
  }
  return h;
}

struct RuleCase {
  const char* name;
  bool withRequired;
  std::vector<std::string> args;
  int code;          // 0: accepted
  std::string text;  // UTF-8
  std::string place;
};

// The rules run in the order groups, required ids, dependents, and the first breach ends the
// check. With "r" required, "-d1" breaks all three and reports -995; adding "-b1" satisfies the
// group, so -994 comes before -993. Switches in a message do not follow the command line: "-b1
// -a1" is reported as "-a, -b".
TEST(ArgHlpUtlRules, GroupsRequiredAndDependents) {
  const std::string part2 = "ArgHlpUtl::CheckArgumentsPart2";
  const std::string part4 = "ArgHlpUtl::CheckArgumentsPart4";
  const std::vector<RuleCase> cases = {
      {"one of the group", false, {"-a1"}, 0, "", ""},
      {"group member by its second switch", false, {"-cc1"}, 0, "", ""},
      {"dependent with its partner", false, {"-a1", "-d1"}, 0, "", ""},
      {"help skips every rule", true, {"-h"}, 0, "", ""},
      {"none of the group", false, {"-d1"}, -995,
       u8"Az alábbi paraméterek közül egyet meg kell adni: -a, -b, -c", part2},
      {"two of the group", false, {"-b1", "-a1"}, -996,
       u8"Az alábbi paraméterek közül csak egyet szabad megadni: -a, -b", part2},
      {"three of the group: the check stops at the second", false, {"-c1", "-b1", "-a1"}, -996,
       u8"Az alábbi paraméterek közül csak egyet szabad megadni: -a, -b", part2},
      {"dependent without its partner", false, {"-b1", "-d1"}, -993,
       u8"A -d paraméter csak az alábbi paraméterrel együtt használható: -a", part4},
      {"required missing", true, {"-a1"}, -994, u8"Az alábbi paraméter használata kötelező: -r",
       kCheck},
      {"groups are checked before required ids", true, {"-d1"}, -995,
       u8"Az alábbi paraméterek közül egyet meg kell adni: -a, -b, -c", part2},
      {"required ids are checked before dependents", true, {"-b1", "-d1"}, -994,
       u8"Az alábbi paraméter használata kötelező: -r", kCheck},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    ArgHlpUtl h = RuleHelper(c.withRequired);
    Outcome out = CheckOutcome(h, c.args, {});
    EXPECT_EQ(c.code, out.code);
    if (c.code != 0) {
      EXPECT_EQ(Cp1250(c.text), out.text);
      EXPECT_EQ(c.place, out.place);
    }
  }
}

TEST(ArgHlpUtlRules, RequiredIdWithoutSwitchIsPassedOver) {
  ArgHlpUtl h;
  h.RegisterParameter("a", "-a", "", ArgHlpUtl::PT_VALUE);
  h.RegisterRequiredParameter("ghost");
  // The command line must not be empty here, since that would be a help request, which skips the
  // rules.
  EXPECT_NO_THROW(Check(h, {"-a1"}));
  EXPECT_TRUE(h.IsRequired("ghost"));
}

TEST(ArgHlpUtlRules, GroupMemberMustBeRegistered) {
  ArgHlpUtl h;
  try {
    h.RegisterConditionalRequiredParameters("group", "nope");
    // FAIL returns from the test without throwing, so the handler below sees only the helper's own
    // exception.
    FAIL() << "no exception";
  } catch (const ArgHelperException& e) {
    EXPECT_EQ(-997, e.GetCode());
    EXPECT_EQ(Cp1250(u8"A paraméter nem található:"), e.GetText());
    EXPECT_EQ("ArgHlpUtl::RegisterConditionalRequiredParameters", e.GetPlace());
  }
  // Nothing was added: an empty command line is still only a help request.
  EXPECT_NO_THROW(Check(h, {}));
}

// ---------------------------------------------------------------- texts

TEST(ArgHlpUtlTexts, TitleLine) {
  ArgHlpUtl h;
  // The two leading spaces are the separators around the empty name and date; only the author has
  // a default text.
  EXPECT_EQ("  By Ismeretlen (ver.)", h.GetTitle());
  h.SetProgramInfo("Velmora", "1, 0, 2, 5", "Someone", "What it does", "2010.01.29");
  EXPECT_EQ("Velmora 2010.01.29 By Someone (ver.1, 0, 2, 5)", h.GetTitle());
}

TEST(ArgHlpUtlTexts, SwitchNamesAndHint) {
  ArgHlpUtl h = RuleHelper(false);
  EXPECT_EQ("-help", h.GetSwitchName("HELP"));  // last in byte order
  // Where one switch has to stand for an id with several, the last in byte order is taken, so the
  // exclusion list below names "-cc", while the group faults name "-c".
  EXPECT_EQ("-cc", h.GetSwitchName("c"));
  EXPECT_EQ("", h.GetSwitchName("nope"));
  EXPECT_EQ(" -b, -cc", h.GetExcludedSwitches("a"));
  EXPECT_EQ("", h.GetExcludedSwitches("d"));
  // The relation is reported from the dependent's side only; "a" has no partner.
  EXPECT_EQ(" -a", h.GetPartnerSwitches("d"));
  EXPECT_EQ("", h.GetPartnerSwitches("a"));
  EXPECT_EQ("For help use -h or -help parameters!", h.GetHelpHint());
}

TEST(ArgHlpUtlTexts, HelpTextWithEveryKindOfRule) {
  ArgHlpUtl h = RuleHelper(true);
  h.SetProgramInfo("P", "1", "A", "Does things", "D");
  // At 19 characters this switch is wider than the 15-character column, so it is printed whole
  // from the line's start.
  h.RegisterParameter("long", "-a-very-long-switch", "long one", ArgHlpUtl::PT_SWITCH);
  // The 15-character switch column plus " - " makes 18, which puts the rule notes under the
  // descriptions.
  const std::string indent(18, ' ');
  // Ids appear in byte order, not in order of registration: "HELP" precedes the lower-case ids,
  // and "long" precedes "r" although it was registered later. Switches are sorted the same way,
  // with the description beside the first one only.
  const std::string expected = Cp1250(
      "\nDoes things\n\n"
      "HELP:\n"
      "             -? - For help.\n"
      "             -H\n"
      "          -HELP\n"
      "          -Help\n"
      "             -h\n"
      "          -help\n"
      "\n"
      "a:\n"
      "             -a - first\n"
      "\n" +
      indent + u8"A paraméter nem használható együtt az alábbi paraméterekkel: -b, -cc\n\n" +
      "b:\n"
      "             -b - second\n"
      "\n" +
      indent + u8"A paraméter nem használható együtt az alábbi paraméterekkel: -a, -cc\n\n" +
      "c:\n"
      "             -c - third\n"
      "            -cc\n"
      "\n" +
      indent + u8"A paraméter nem használható együtt az alábbi paraméterekkel: -a, -b\n\n" +
      "d:\n"
      "             -d - fourth\n"
      "\n" +
      indent + u8"A paraméter csak az alábbi paraméterekkel együtt használható: -a\n\n" +
      "long:\n"
      "-a-very-long-switch - long one\n"
      "\n"
      "r:\n"
      "             -r - needed\n"
      "\n" +
      indent + "Required parameter!\n\n");
  EXPECT_EQ(expected, h.GetHelpText());
}

}  // namespace
