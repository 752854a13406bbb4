/*
 * Parses a command line against registered switches, enforces the rules between parameters, and
 * words the title and help from the same registration. The rules work on ids, not switches: the
 * parse turns arguments into ids in givenValues, and the later checks and queries read that map.
 * Registration therefore has to be complete before CheckArguments, and values can be fetched only
 * after it.
 */
#include "ArgHlpUtl.h"

#include "ArgHelperException.h"

namespace {

// The texts are Windows-1250; the accented letters are written as octal
// escapes so that the bytes do not depend on the source's encoding.
const char kHelpId[] = "HELP";
const char kPlaceCheck[] = "ArgHlpUtl::CheckArguments";
const char kPlacePart2[] = "ArgHlpUtl::CheckArgumentsPart2";
const char kPlacePart4[] = "ArgHlpUtl::CheckArgumentsPart4";
const char kPlaceRegisterGroup[] = "ArgHlpUtl::RegisterConditionalRequiredParameters";

const char kOnlyTogetherPre[] = "A ";
const char kOnlyTogetherPost[] =
    " param\351ter csak az al\341bbi param\351terrel egy\374tt haszn\341lhat\363: ";
// An octal escape ends after three digits, so \341 followed by bbi stays a single letter; a hex
// escape would swallow the b's as well.
const char kRequired[] = "Az al\341bbi param\351ter haszn\341lata k\366telez\365: ";
const char kOneNeeded[] = "Az al\341bbi param\351terek k\366z\374l egyet meg kell adni: ";
const char kOnlyOne[] = "Az al\341bbi param\351terek k\366z\374l csak egyet szabad megadni: ";
const char kNotFound[] = "A param\351ter nem tal\341lhat\363:";
const char kUnknown[] = "Ismeretlen param\351ter:";
const char kUnknownType[] = "Ismeretlen param\351ter t\355pus:";
const char kBadParameter[] = "Hib\341s param\351ter:";

// Puts the notes under the descriptions: 15 columns for the switch and 3 for the dash with its
// blanks make 18.
const char kHelpIndent[] = "                  ";  // 18 spaces
const char kHelpExcluded[] =
    "A param\351ter nem haszn\341lhat\363 egy\374tt az al\341bbi param\351terekkel:";
const char kHelpPartners[] =
    "A param\351ter csak az al\341bbi param\351terekkel egy\374tt haszn\341lhat\363:";
const char kHelpRequired[] = "Required parameter!";

bool StartsWith(const std::string& text, const std::string& head) {
  return head.size() <= text.size() && text.compare(0, head.size(), head) == 0;
}

// The switch right-aligned in 15 characters, as "%15s" writes it.
std::string RightAligned(const std::string& text) {
  const std::size_t width = 15;
  // A long switch is returned whole; the test also keeps the unsigned subtraction below from
  // wrapping. For -h, 13 spaces are added.
  if (text.size() >= width) return text;
  return std::string(width - text.size(), ' ') + text;
}

}  // namespace

ArgHlpUtl::ArgHlpUtl()
    : helpHint("For help use -h or -help parameters!"), author("Ismeretlen") {
  static const char* const kHelpSwitches[] = {"-?", "-h", "-H", "-help", "-HELP", "-Help"};
  for (const char* sw : kHelpSwitches) {
    RegisterParameter(kHelpId, sw, "For help.", PT_SWITCH);
  }
}

void ArgHlpUtl::SetProgramInfo(const std::string& name, const std::string& version,
                               const std::string& author, const std::string& description,
                               const std::string& date) {
  programName = name;
  this->version = version;
  this->author = author;
  this->description = description;
  this->date = date;
}

void ArgHlpUtl::RegisterParameter(const std::string& id, const std::string& switchName,
                                  const std::string& description, ParamType type) {
  // Switches of one id share a single type and description, those of the latest call, so aliases
  // have to be registered alike.
  switchIds[switchName] = id;
  paramTypes[id] = type;
  descriptions[id] = description;
}

void ArgHlpUtl::RegisterRequiredParameter(const std::string& id) {
  requiredParameters.insert(id);
}

void ArgHlpUtl::RegisterConditionalRequiredParameters(const std::string& group,
                                                      const std::string& id) {
  // A member has to be registered before it joins a group; the other two rule methods take an id
  // unchecked.
  if (!IsRegistered(id)) {
    throw ArgHelperException(-997, kNotFound + GetSwitchName(id), kPlaceRegisterGroup);
  }
  conditionalGroups[group].insert(id);
}

// The map runs from the partner x to the ids that need it, so x itself may be given alone.
void ArgHlpUtl::RegisterDependentParameter(const std::string& x, const std::string& id) {
  dependentParameters[x].insert(id);
}

void ArgHlpUtl::CheckArguments(int argc, const char* const argv[]) {
  CheckArgumentsPart1(argc, argv);
  // Help leaves before the rules, or -h alone would fail wherever a parameter is required.
  if (IsHelpRequested()) return;
  CheckArgumentsPart2();
  CheckArgumentsPart3();
  CheckArgumentsPart4();
}

void ArgHlpUtl::CheckArgumentsPart1(int argc, const char* const argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i] != nullptr ? argv[i] : "";

    // The exact match goes first: -help also begins with -h, and the prefix search would take it
    // for -h with trailing text and throw -1000. A value switch given bare counts as given, with
    // an empty value.
    auto exact = switchIds.find(arg);
    if (exact != switchIds.end()) {
      givenValues[exact->second] = "";
      continue;
    }

    // The first switch in order that the argument begins with; a shorter
    // switch sorts before the longer ones that begin with it, so it wins.
    auto match = switchIds.end();
    // With value switches -f and -fo, the argument -fox yields the value ox for -f.
    for (auto it = switchIds.begin(); it != switchIds.end(); ++it) {
      if (StartsWith(arg, it->first)) {
        match = it;
        break;
      }
    }
    if (match == switchIds.end()) {
      throw ArgHelperException(-998, kUnknown + arg, kPlaceCheck);
    }

    const std::string& id = match->second;
    auto type = paramTypes.find(id);
    if (type == paramTypes.end()) {
      throw ArgHelperException(-999, kUnknownType + id, kPlaceCheck);
    }
    // Text behind a stand-alone switch is a fault of its own: -hx gives -1000, not the -998 of an
    // unknown switch.
    if (type->second != PT_VALUE) {
      throw ArgHelperException(-1000, kBadParameter + arg, kPlaceCheck);
    }
    // Exact matches are gone by now, so at least one character is left as the value. A repeated
    // parameter keeps its last value.
    givenValues[id] = arg.substr(match->first.size(), kMaxValueLength);
  }
}

void ArgHlpUtl::CheckArgumentsPart2() const {
  for (const auto& group : conditionalGroups) {
    IdSet given;
    for (const std::string& id : group.second) {
      if (!IsGiven(id)) continue;
      given.insert(id);
      // Throws at the second hit, so the text names two switches even when three were given.
      if (given.size() > 1) {
        throw ArgHelperException(-996, kOnlyOne + SwitchList(given), kPlacePart2);
      }
    }
    // A group is not optional: giving none is a fault too, and the text then offers the whole
    // group.
    if (given.empty()) {
      throw ArgHelperException(-995, kOneNeeded + SwitchList(group.second), kPlacePart2);
    }
  }
}

void ArgHlpUtl::CheckArgumentsPart3() const {
  for (const std::string& id : requiredParameters) {
    if (IsGiven(id)) continue;
    std::string sw;
    if (!FindFirstSwitch(id, sw)) continue;  // no switch leads to it
    throw ArgHelperException(-994, kRequired + sw, kPlaceCheck);
  }
}

void ArgHlpUtl::CheckArgumentsPart4() const {
  // An id listed under several partners needs all of them, since each absent one throws.
  for (const auto& given : givenValues) {
    for (const auto& dependent : dependentParameters) {
      if (dependent.second.count(given.first) == 0 || IsGiven(dependent.first)) continue;
      throw ArgHelperException(-993,
                               kOnlyTogetherPre + GetSwitchName(given.first) +
                                   kOnlyTogetherPost + GetSwitchName(dependent.first),
                               kPlacePart4);
    }
  }
}

bool ArgHlpUtl::IsHelpRequested() const {
  // An empty map counts as a help request, which is also the answer before CheckArguments has run.
  return givenValues.empty() || givenValues.count(kHelpId) != 0;
}

bool ArgHlpUtl::IsRegistered(const std::string& id) const {
  return paramTypes.count(id) != 0;
}

bool ArgHlpUtl::IsGiven(const std::string& id) const {
  return givenValues.count(id) != 0;
}

bool ArgHlpUtl::IsRequired(const std::string& id) const {
  return requiredParameters.count(id) != 0;
}

std::string ArgHlpUtl::GetParameterValue(const std::string& id) const {
  // A bare value switch also yields an empty string; IsGiven tells the two cases apart.
  auto it = givenValues.find(id);
  return it != givenValues.end() ? it->second : std::string();
}

std::string ArgHlpUtl::GetSwitchName(const std::string& id) const {
  std::string last;
  // Runs to the end so that the last match stays. With the constructor's switches, HELP gives
  // -help here and -? in FindFirstSwitch.
  for (const auto& entry : switchIds) {
    if (entry.second == id) last = entry.first;
  }
  return last;
}

bool ArgHlpUtl::FindFirstSwitch(const std::string& id, std::string& switchName) const {
  for (const auto& entry : switchIds) {
    if (entry.second == id) {
      switchName = entry.first;
      return true;
    }
  }
  return false;
}

std::string ArgHlpUtl::SwitchList(const IdSet& ids) const {
  std::string list;
  IdSet listed;
  for (const auto& entry : switchIds) {
    // insert reports false for an id already listed, which drops its further switches.
    if (ids.count(entry.second) == 0 || !listed.insert(entry.second).second) continue;
    if (!list.empty()) list += ", ";
    list += entry.first;
  }
  return list;
}

std::string ArgHlpUtl::GetTitle() const {
  return programName + " " + date + " By " + author + " (ver." + version + ")";
}

std::string ArgHlpUtl::GetHelpText() const {
  std::string help = "\n" + description + "\n\n";
  for (const auto& entry : descriptions) {
    const std::string& id = entry.first;
    help += id + ":\n";
    bool first = true;
    // The map is keyed by switch, so it is searched in full for each id; the description stands
    // only beside the first switch found.
    for (const auto& sw : switchIds) {
      if (sw.second != id) continue;
      help += RightAligned(sw.first);
      if (first) help += " - " + entry.second;
      first = false;
      help += "\n";
    }
    help += "\n";

    const std::string excluded = GetExcludedSwitches(id);
    if (!excluded.empty()) {
      help += std::string(kHelpIndent) + kHelpExcluded + excluded + "\n\n";
    }
    const std::string partners = GetPartnerSwitches(id);
    if (!partners.empty()) {
      help += std::string(kHelpIndent) + kHelpPartners + partners + "\n\n";
    }
    if (IsRequired(id)) {
      help += std::string(kHelpIndent) + kHelpRequired + "\n\n";
    }
  }
  return help;
}

std::string ArgHlpUtl::GetExcludedSwitches(const std::string& id) const {
  std::string list;
  // Declared outside both loops, so the list runs on across groups: a in groups {a, b} and {a, c}
  // gets the switches of b and c with one comma between them.
  bool first = true;
  for (const auto& group : conditionalGroups) {
    if (group.second.count(id) == 0) continue;
    for (const std::string& member : group.second) {
      if (member == id) continue;
      list += first ? " " : ", ";
      first = false;
      list += GetSwitchName(member);
    }
  }
  return list;
}

std::string ArgHlpUtl::GetPartnerSwitches(const std::string& id) const {
  for (const auto& dependent : dependentParameters) {
    // The leading blank separates the switch from the colon that ends the help note.
    if (dependent.second.count(id) != 0) return " " + GetSwitchName(dependent.first);
  }
  return std::string();
}
