#ifndef VELMORA_ARGHLPUTL_H
#define VELMORA_ARGHLPUTL_H

#include <cstddef>
#include <map>
#include <set>
#include <string>

// The tool's command-line helper. The program registers its information and
// every parameter it accepts (an id reached through one or more switches,
// with a kind, a description and rules: required, exactly one of a group,
// only together with another id); CheckArguments then checks the command
// line against that registration and keeps the values given, and the helper
// builds the title line and the help text. Every fault of the command line is
// thrown as an ArgHelperException; the check stops at the first fault.
// Ids, switches and values are ordered byte-wise; "first" and "last" below
// refer to that order.
class ArgHlpUtl {
 public:
  enum ParamType {
    PT_SWITCH = 0,  // the switch stands alone
    PT_VALUE = 1,   // the value is written directly behind the switch
  };

  // Longest value kept from one argument; the rest is dropped.
  static constexpr std::size_t kMaxValueLength = 8192;

  // Registers the id "HELP" under the six help switches.
  ArgHlpUtl();

  void SetProgramInfo(const std::string& name, const std::string& version,
                      const std::string& author, const std::string& description,
                      const std::string& date);

  // A later call for the same switch or id overwrites the earlier one.
  void RegisterParameter(const std::string& id, const std::string& switchName,
                         const std::string& description, ParamType type);
  void RegisterRequiredParameter(const std::string& id);
  // Throws -997 when the id is not registered.
  void RegisterConditionalRequiredParameters(const std::string& group,
                                             const std::string& id);
  // The id may only be given together with x.
  void RegisterDependentParameter(const std::string& x, const std::string& id);

  // argv[0] is the program and is skipped. A help request (no parameter at
  // all, or a help switch) skips every rule but the parse itself.
  void CheckArguments(int argc, const char* const argv[]);

  bool IsHelpRequested() const;
  bool IsRegistered(const std::string& id) const;
  bool IsGiven(const std::string& id) const;
  bool IsRequired(const std::string& id) const;

  // The value given for the id, "" when it was not given.
  std::string GetParameterValue(const std::string& id) const;
  // The last switch that leads to the id, "" when none does.
  std::string GetSwitchName(const std::string& id) const;

  std::string GetTitle() const;
  std::string GetHelpText() const;
  const std::string& GetHelpHint() const { return helpHint; }
  void SetHelpHint(const std::string& hint) { helpHint = hint; }

  const std::string& GetProgramName() const { return programName; }
  const std::string& GetVersion() const { return version; }
  const std::string& GetAuthor() const { return author; }
  const std::string& GetDescription() const { return description; }
  const std::string& GetDate() const { return date; }

  // " a, b" lists of the switches that exclude or are required by the id.
  std::string GetExcludedSwitches(const std::string& id) const;
  std::string GetPartnerSwitches(const std::string& id) const;

 private:
  typedef std::set<std::string> IdSet;

  void CheckArgumentsPart1(int argc, const char* const argv[]);  // parse
  void CheckArgumentsPart2() const;  // one-of groups
  void CheckArgumentsPart3() const;  // required ids
  void CheckArgumentsPart4() const;  // dependents

  // The first switch (in switch order) that leads to the id; false when none.
  bool FindFirstSwitch(const std::string& id, std::string& switchName) const;
  // The first switch of each id of the set, in switch order, joined by ", ".
  std::string SwitchList(const IdSet& ids) const;

  std::string programName;
  std::string version;
  std::string helpHint;
  std::map<std::string, std::string> switchIds;  // switch -> id
  std::map<std::string, ParamType> paramTypes;   // id -> kind
  std::map<std::string, std::string> givenValues;
  std::map<std::string, std::string> descriptions;
  std::string author;
  std::string description;
  std::string date;
  std::map<std::string, IdSet> conditionalGroups;  // group -> exactly one of
  IdSet requiredParameters;
  std::map<std::string, IdSet> dependentParameters;  // x -> ids needing x
};

#endif  // VELMORA_ARGHLPUTL_H
