/*
 * Translates between VirtualCodes and NameCodes through two maps, one per direction, that share
 * the same key type. Construction runs Init, which has FillTable expand the constant table into
 * single rows, and AddRow enters each row in both maps. Both getters build a key and go through
 * the same Lookup, which answers with the stored code, -1 or an exception.
 */
#include "NamelingHandler.h"

#include "KvoExceptBaseArg.h"
#include "KvoExceptLocation.h"
#include "KvoPrintf.h"
#include "StrVector.h"

namespace kvoAdat {

namespace {

const char kModule[] = "Utils/Velmora/NamelingHandler";
const int kDataNotFound = 17;

// No entry on the side below.
const int kNone = -1;

// One VirtualCode and category with the NameCodes of flag 0 and flag 1.
struct TableLine {
  int virtualCode;
  int catId;
  int nameCode0;
  int nameCode1;
};

// For each VirtualCode from 1 to 8 both flag-0 rows come before the flag-1
// rows (see FillTable); the order matters where two rows meet in the reverse
// direction, e.g. (2042, 1, 1), which VirtualCode 121 writes last.
const TableLine kTable[] = {
    {1, 1, 8, 2009},       {1, 2, 8, 3009},       {3, 1, 64, 2014},      {3, 2, 112, 3014},
    {2, 1, 9, 2011},       {2, 2, 9, 3011},       {4, 1, 55, 2020},      {4, 2, 22, 3020},
    {5, 1, 1055, 2520},    {5, 2, 1022, 3520},    {6, 1, 501, 2021},     {6, 2, 503, 3021},
    {7, 1, 1501, 2521},    {7, 2, 1501, 3533},    {8, 1, 10, 2008},      {8, 2, 10, 3008},
    {101, 1, 33, 2018},    {102, 1, 1033, 2518},  {103, 1, 29, 2019},    {104, 1, 1029, 2519},
    {105, 1, 57, 2022},    {106, 1, 1057, 2522},  {122, 1, 59, kNone},   {123, 1, 1059, kNone},
    {124, 1, 58, kNone},   {125, 1, 1058, kNone}, {107, 1, 60, 2044},    {108, 1, 1060, 2544},
    {109, 1, 138, 2023},   {110, 1, 1138, 2523},  {111, 1, 139, 2025},   {112, 1, 1139, 2525},
    {113, 1, 140, 2024},   {114, 1, 1140, 2524},  {115, 1, 505, 2040},   {116, 1, 1505, 2540},
    {117, 1, 502, 2039},   {118, 1, 503, 2041},   {119, 1, 1503, 2541},  {120, 1, 504, 2042},
    {121, 1, 1504, 2042},  {150, 1, kNone, 2027}, {151, 1, kNone, 2028}, {152, 1, kNone, 2038},
    {201, 2, 24, 3030},    {202, 2, 1024, 3530},  {203, 2, 139, 3031},   {204, 2, 501, 3033},
    {205, 2, 115, 3035},   {206, 2, 1115, 3535},  {207, 2, 140, 3032},   {208, 2, 141, 3029},
    {209, 2, 502, 3036},   {210, 2, 1502, 3536},
};

// The caller passes its own line number, so the exception's location tells which direction the
// lookup failed in.
int Lookup(const std::map<NamelingKey, int>& map, const NamelingKey& key, const char* codeName,
           bool throwIfMissing, int line) {
  const auto found = map.find(key);
  if (found != map.end()) return found->second;
  if (throwIfMissing) {
    throw KvoExceptBaseArg(
        kDataNotFound, KvoExceptLocation(kModule, "NULL", line),
        StrVector() << KvoPrintf::Format("%s: %d, CatId: %d", codeName, key.code, key.CatId));
  }
  // FillTable never stores -1, so for the built-in rows this value can only mean a missing entry.
  return -1;
}

}  // namespace

// All three fields must take part: std::map treats keys as equal when neither is less, so without
// the flag (1, 1, 0) -> 8 and (1, 1, 1) -> 2009 would overwrite each other.
bool NamelingKey::operator<(const NamelingKey& other) const {
  if (code != other.code) return code < other.code;
  if (CatId != other.CatId) return CatId < other.CatId;
  return flag < other.flag;
}

NamelingHndlr::~NamelingHndlr() = default;

NamelingHandler::NamelingHandler() : initialised(false) { Init(); }

NamelingHandler::~NamelingHandler() = default;

// A repeated call does not empty the maps first: rows entered through AddRow under other keys
// stay.
void NamelingHandler::Init() {
  FillTable();
  initialised = true;
}

void NamelingHandler::Clear() {
  forward.clear();
  reverse.clear();
}

int NamelingHandler::GetNameCode(int virtualCode, int catId, unsigned char flag,
                                 bool throwIfMissing) const {
  return Lookup(forward, MakeKey(virtualCode, catId, flag), "VirtualCode", throwIfMissing,
                __LINE__);
}

// Not always the inverse of GetNameCode: 120 and 121 both give 2042 for category 1, flag 1, but
// 2042 leads back only to 121.
int NamelingHandler::GetVirtualCode(int nameCode, int catId, unsigned char flag,
                                    bool throwIfMissing) const {
  return Lookup(reverse, MakeKey(nameCode, catId, flag), "NameCode", throwIfMissing, __LINE__);
}

// Overwriting a key in one map leaves the older row's entry in the other map standing.
void NamelingHandler::AddRow(int virtualCode, int catId, unsigned char flag, int nameCode) {
  forward[MakeKey(virtualCode, catId, flag)] = nameCode;
  reverse[MakeKey(nameCode, catId, flag)] = virtualCode;
}

NamelingKey NamelingHandler::MakeKey(int code, int catId, unsigned char flag) {
  NamelingKey key;
  key.code = code;
  key.CatId = catId;
  key.flag = flag;
  return key;
}

void NamelingHandler::FillTable() {
  // VirtualCodes 1 to 8 come in pairs of categories: flag 0 of both, then
  // flag 1 of both. Every other line is one row per flag.
  const int count = static_cast<int>(sizeof kTable / sizeof kTable[0]);
  for (int i = 0; i < count; ++i) {
    const TableLine& line = kTable[i];
    // The bound on i + 1 is tested first, so the last line never reads past the table.
    const bool paired = line.virtualCode <= 8 && i + 1 < count &&
                        kTable[i + 1].virtualCode == line.virtualCode;
    if (paired) {
      const TableLine& next = kTable[i + 1];
      AddRow(line.virtualCode, line.catId, 0, line.nameCode0);
      AddRow(next.virtualCode, next.catId, 0, next.nameCode0);
      AddRow(line.virtualCode, line.catId, 1, line.nameCode1);
      AddRow(next.virtualCode, next.catId, 1, next.nameCode1);
      // Together with the loop's own step this skips the partner line, already entered above.
      ++i;
      continue;
    }
    // A kNone entered as a row would be found as -1, and throwIfMissing would no longer throw for
    // it.
    if (line.nameCode0 != kNone) AddRow(line.virtualCode, line.catId, 0, line.nameCode0);
    if (line.nameCode1 != kNone) AddRow(line.virtualCode, line.catId, 1, line.nameCode1);
  }
}

}  // namespace kvoAdat
