// Table object: the field set and the aliases through which fields are named.

#include <cstdint>

#include "DbDescError.h"
#include "KvoUtilsText.h"
#include "RdmTable.h"

namespace {

const char kModule[] = "GenModules/KvoCliStl/RdmTable";

KvoExceptLocation Here(int line) { return KvoExceptLocation(kModule, "NULL", line); }

}  // namespace

// ---- fields ------------------------------------------------------------------------

const RdmFld& RdmTable::GetField(const std::string& field) const {
  const std::string upper = KvoUtils::ToUpper(field);
  const auto alias = aliases.find(upper);
  if (alias != aliases.end()) {
    const auto found = fields.find(alias->second);
    if (found != fields.end()) return found->second;
  }
  throw DbDescError(2003, Here(__LINE__), StrVector() << name << upper);
}

RdmFld& RdmTable::GetField(const std::string& field) {
  return const_cast<RdmFld&>(static_cast<const RdmTable&>(*this).GetField(field));
}

const RdmFld& RdmTable::FieldAt(int position) const {
  const std::int16_t index = static_cast<std::int16_t>(position);
  if (index >= 0 && index < GetFieldCount() &&
      static_cast<std::size_t>(index) < fieldNames.size()) {
    const auto found = fields.find(fieldNames[index]);
    if (found != fields.end()) return found->second;
  }
  throw DbDescError(2003, Here(__LINE__), StrVector() << name << static_cast<long>(index));
}

const RdmFld& RdmTable::GetFieldAt(int position) const { return FieldAt(position); }

RdmFld& RdmTable::GetFieldAt(int position) { return const_cast<RdmFld&>(FieldAt(position)); }

StrVector& RdmTable::GetFieldNames(StrVector& out) const {
  out = fieldNames;
  return out;
}

bool RdmTable::HasField(const std::string& field, bool asField) const {
  const std::string upper = KvoUtils::ToUpper(field);
  return asField ? fields.count(upper) != 0 : aliases.count(upper) != 0;
}

void RdmTable::AddField(const RdmFld& field) {
  const std::string upper = KvoUtils::ToUpper(field.GetName());
  // A field whose own name an alias has replaced still holds its name in
  // the field set: a second field under that name would be dropped
  // silently, so it is refused like any other name already in use.
  if (aliases.count(upper) != 0 || fields.count(upper) != 0) {
    throw DbDescError(2003, Here(__LINE__), StrVector() << field.GetName());
  }
  if (upper.empty()) {
    throw DbDescError(2003, Here(__LINE__), StrVector());
  }
  fields.Add(upper, field);
  fieldNames.push_back(upper);
  aliases.Add(upper, upper);
  fieldsChanged = true;
}

void RdmTable::SetFields(StrVector names) {
  // The fields are bound to the description: an unbound table is refused
  // before anything changes.
  DbDesc* bound = Bound(__LINE__);
  fields.clear();
  aliases.clear();
  fieldNames = names;
  fieldsChanged = true;
  for (const std::string& field : names) {
    fields.Add(field, RdmFld(bound, name, field, false));
    aliases.Add(field, field);
  }
}

void RdmTable::CopyFields(const RdmTable& other) {
  // Taken before anything changes, so that a table can copy its own fields.
  const StrVector otherNames(other.fieldNames);
  const KvMap<std::string, std::string> otherAliases(other.aliases);
  const KvMap<std::string, RdmFld> otherFields(other.fields);
  const std::int16_t count = static_cast<std::int16_t>(other.GetFieldCount());
  DbDesc* bound = Bound(__LINE__);

  fields.clear();
  aliases.clear();
  fieldNames = otherNames;
  aliases = otherAliases;
  fieldsChanged = true;
  for (std::int16_t i = 0; i < count; ++i) {
    const auto source = static_cast<std::size_t>(i) < otherNames.size()
                            ? otherFields.find(otherNames[i])
                            : otherFields.end();
    if (source == otherFields.end()) {
      throw DbDescError(2003, Here(__LINE__), StrVector() << other.name << static_cast<long>(i));
    }
    const RdmFld& from = source->second;
    const std::string field = from.GetName();
    // Under the other table's key, which its aliases name: a field added
    // under a lower-case name is kept under its upper-cased one.
    const std::string& key = source->first;
    if (from.IsDetached()) {
      DbdFieldEntry entry;
      from.GetFieldEntry(entry);
      fields.Add(key, RdmFld(name, field, entry.type, entry.length, entry.flags == 4));
    } else {
      fields.Add(key, RdmFld(bound, name, field, false));
    }
  }
}

// ---- aliases -----------------------------------------------------------------------

bool RdmTable::SetAlias(const std::string& alias, const std::string& field) {
  const std::string newAlias = KvoUtils::ToUpper(alias);
  const std::string current = KvoUtils::ToUpper(field);
  if (newAlias == current) return true;
  const auto taken = aliases.find(newAlias);
  if (taken != aliases.end()) {
    if (taken->second == current) return true;
    throw DbDescError(2015, Here(__LINE__), StrVector() << newAlias);
  }
  const auto entry = aliases.find(current);
  if (entry == aliases.end()) {
    throw DbDescError(2003, Here(__LINE__), StrVector() << current);
  }
  // The new alias stands for the field that the current one stands for; when
  // `field` is itself an alias, that is not `field`.
  const std::string target = entry->second;
  aliases.erase(entry);
  const bool added = aliases.Add(newAlias, target);
  fieldsChanged = true;
  return added;
}

bool RdmTable::SetAliases(const FieldValues& pairs) {
  for (const auto& pair : pairs) {
    if (!SetAlias(pair.first, pair.second)) return false;
  }
  return true;
}

std::string RdmTable::GetAlias(const std::string& field, bool required) {
  const std::string upper = KvoUtils::ToUpper(field);
  for (const auto& entry : aliases) {
    if (entry.second == upper) return entry.first;
  }
  if (required) {
    throw DbDescError(2003, Here(__LINE__), StrVector() << name << upper);
  }
  return std::string();
}

void RdmTable::GetAliases(KvMap<std::string, std::string>& out) {
  for (const auto& entry : aliases) out.Add(entry.second, entry.first);
}

short RdmTable::GetFieldIndex(const std::string& field) {
  const std::string upper = KvoUtils::ToUpper(field);
  const auto alias = aliases.find(upper);
  if (alias == aliases.end()) {
    throw DbDescError(2003, Here(__LINE__), StrVector() << upper);
  }
  short index = 0;
  for (const auto& entry : fields) {
    if (entry.first == alias->second) return index;
    ++index;
  }
  throw DbDescError(2003, Here(__LINE__), StrVector() << alias->second);
}

// ---- key names as aliases ------------------------------------------------------------

std::string RdmTable::GetKeyName() {
  const std::string key = Bound(__LINE__)->GetKeyName(name);
  if (key.empty()) return key;
  return HasField(key, true) ? GetAlias(key, false) : key;
}

void RdmTable::GetKeyFields(const std::string& key, StrVector& out) {
  Bound(__LINE__)->GetKeyMemberNames(name, KeyName(key), out);
  for (std::string& member : out) member = GetAlias(member, true);
}

void RdmTable::GetKeyFieldsOrSelf(const std::string& field, StrVector& out) {
  Bound(__LINE__)->GetKeyFieldsOrSelf(name, KeyName(field), out);
  for (std::string& member : out) member = GetAlias(member, true);
}
