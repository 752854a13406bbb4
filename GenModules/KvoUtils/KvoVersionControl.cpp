/*
 * Reads a file's Windows version resource once into maps and plain fields, from which the getters
 * then answer without touching the file again. Each way of loading a file ends in ReadFile, which
 * clears the old state, copies the fixed information and then builds one string table per listed
 * language, choosing one of them as selected. The selected table is a pointer into the object's
 * own map, so clearing and copying must keep the two in step. The named string getters go through
 * the virtual GetValue, whereas loading fills the tables directly.
 */
#include "KvoVersionControl.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

#include "KvoWinUtils.h"
#include "kvString.h"

namespace {

// These names are put into each language's table before the lookup, and ReadFile queries just the
// names in the table. A string outside this list and the two build keys below is therefore not
// loaded.
const char* const kKeys[] = {
    "CompanyName",    "FileDescription", "FileVersion",      "InternalName",
    "LegalCopyright", "LegalTradeMarks", "OriginalFileName", "ProductName",
    "ProductVersion", "Comments"};
const char kPrivateBuild[] = "PrivateBuild";
const char kSpecialBuild[] = "SpecialBuild";
const DWORD kPrivateBuildFlag = 0x08;
const DWORD kSpecialBuildFlag = 0x20;

// Each DWORD packs two parts, the higher one in its high word: 0x00020001 and 0x00030004 give
// 2.1.3.4.
KvoVersion VersionOf(DWORD mostSignificant, DWORD leastSignificant) {
  return KvoVersion(HIWORD(mostSignificant), LOWORD(mostSignificant),
                    HIWORD(leastSignificant), LOWORD(leastSignificant));
}

// Looks up subBlock in the version block; on success answers the value and
// the number of its bytes that lie inside the block.
// (The ANSI query may convert texts inside the block, so it is not const.)
bool Query(std::vector<char>& block, const std::string& subBlock,
           const char** value, std::size_t* size) {
  LPVOID found = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.data(), subBlock.c_str(), &found, &length) ||
      found == nullptr) {
    return false;
  }
  const char* at = static_cast<const char*>(found);
  const char* blockEnd = block.data() + block.size();
  // std::less gives a total order even for pointers into unrelated memory, which the built-in <
  // does not promise. The test needs that, since the found address may lie outside the block.
  const std::less<const char*> before;
  if (before(at, block.data()) || !before(at, blockEnd)) return false;
  const std::size_t available = static_cast<std::size_t>(blockEnd - at);
  *value = at;
  *size = length < available ? length : available;
  return true;
}

}  // namespace

KvoVersionControl::KvoVersionControl(HMODULE module) {
  Load(module);
}

// An empty name leaves the object empty here, whereas Load with an empty name reads the program's
// own file.
KvoVersionControl::KvoVersionControl(const std::string& fileName) {
  if (fileName.empty()) {
    Clear();
  } else {
    ReadFile(fileName);
  }
}

KvoVersionControl::KvoVersionControl(const KvoVersionControl& other) {
  CopyFrom(other);
}

KvoVersionControl& KvoVersionControl::operator=(
    const KvoVersionControl& other) {
  // Copying onto itself would lose the selection, because CopyFrom nulls selectedTable_ before it
  // looks at the other object's pointer.
  if (&other != this) CopyFrom(other);
  return *this;
}

void KvoVersionControl::CopyFrom(const KvoVersionControl& other) {
  stringTables_ = other.stringTables_;
  // The other object's pointer leads into its own map and would dangle once that object is
  // reloaded or destroyed. The matching table is looked up by language in the fresh copy instead.
  selectedTable_ = nullptr;
  if (other.selectedTable_ != nullptr) {
    const auto own = stringTables_.find(other.selectedLanguage_);
    if (own != stringTables_.end()) selectedTable_ = &own->second;
  }
  productVersion_ = other.productVersion_;
  fileVersion_ = other.fileVersion_;
  fileName_ = other.fileName_;
  languageNames_ = other.languageNames_;
  codePages_ = other.codePages_;
  fileFlags_ = other.fileFlags_;
  fileOS_ = other.fileOS_;
  fileType_ = other.fileType_;
  fileSubtype_ = other.fileSubtype_;
  selectedLanguage_ = other.selectedLanguage_;
  selectedCodePage_ = other.selectedCodePage_;
  systemLanguage_ = other.systemLanguage_;
}

void KvoVersionControl::Load(HMODULE module) {
  ReadFile(KvoWinUtils::GetModulePath(module));
}

void KvoVersionControl::Load(const std::string& fileName) {
  if (fileName.empty()) {
    Load(static_cast<HMODULE>(nullptr));
  } else {
    ReadFile(fileName);
  }
}

// Must drop selectedTable_ together with the tables it points into. The file name and the system
// language are kept.
void KvoVersionControl::Clear() {
  stringTables_.clear();
  selectedTable_ = nullptr;
  productVersion_ = KvoVersion();
  fileVersion_ = KvoVersion();
  languageNames_.clear();
  // The code pages belong to the languages just forgotten.
  codePages_.clear();
  fileFlags_ = 0;
  fileOS_ = 0;
  fileType_ = 0;
  fileSubtype_ = 0;
  selectedLanguage_ = 0;
  selectedCodePage_ = 0;
}

// Each early return leaves what Clear and the steps before it set, so a file without a version
// resource still reports its name, with empty strings and zeros for the rest.
void KvoVersionControl::ReadFile(const std::string& fileName) {
  Clear();
  fileName_ = fileName;

  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(fileName.c_str(), &ignored);
  if (size == 0) return;
  std::vector<char> block(size, '\0');
  if (!GetFileVersionInfoA(fileName.c_str(), 0, size, block.data())) return;

  const char* value = nullptr;
  std::size_t length = 0;
  // The root block holds the fixed information. The length test keeps the copy inside the block,
  // and memcpy avoids relying on the alignment of the found address.
  if (Query(block, "\\", &value, &length) &&
      length >= sizeof(VS_FIXEDFILEINFO)) {
    VS_FIXEDFILEINFO info;
    std::memcpy(&info, value, sizeof(info));
    productVersion_ =
        VersionOf(info.dwProductVersionMS, info.dwProductVersionLS);
    fileVersion_ = VersionOf(info.dwFileVersionMS, info.dwFileVersionLS);
    fileFlags_ = info.dwFileFlags;
    fileOS_ = info.dwFileOS;
    fileType_ = info.dwFileType;
    fileSubtype_ = info.dwFileSubtype;
  }

  // Without a translation list no table is built or selected and the strings read as empty, but
  // the fixed information read above stays.
  if (!Query(block, "\\VarFileInfo\\Translation", &value, &length)) return;
  selectedLanguage_ = 0;
  selectedCodePage_ = 0;
  // Each entry is four bytes, language in the low word and code page in the high word; a shorter
  // remainder is ignored. For example 0x04E40409 is language 0x0409 with code page 0x04E4, and its
  // strings are looked up under StringFileInfo\040904E4\.
  for (std::size_t offset = 0; offset + 4 <= length; offset += 4) {
    DWORD translation = 0;
    std::memcpy(&translation, value + offset, sizeof(translation));
    const unsigned int language = LOWORD(translation);
    const DWORD codePage = HIWORD(translation);

    // A std::map keeps its elements in place when others are inserted, so the address stored in
    // selectedTable_ below stays valid through later rounds. A language listed twice shares one
    // table, refilled by the later entry.
    StringTable& table = stringTables_[language];
    table.clear();
    for (const char* key : kKeys) table[key] = std::string();
    if (fileFlags_ & kPrivateBuildFlag) table[kPrivateBuild] = std::string();
    if (fileFlags_ & kSpecialBuildFlag) table[kSpecialBuild] = std::string();

    // The first entry is taken provisionally and the system's language replaces it whenever it
    // turns up. An id of 0 counts as nothing chosen, so the next entry takes its place.
    if (selectedLanguage_ == 0 || language == systemLanguage_) {
      selectedLanguage_ = language;
      selectedCodePage_ = codePage;
      selectedTable_ = &table;
    }

    kvString prefix;
    prefix.Format("StringFileInfo\\%04hX%04hX\\",
                  static_cast<unsigned short>(language),
                  static_cast<unsigned short>(codePage));

    char name[260];
    std::memset(name, 0, sizeof(name));
    // Passing one byte less than the zeroed buffer holds keeps a terminator at its end whatever
    // the call writes.
    VerLanguageNameA(language, name, sizeof(name) - 1);
    languageNames_[language] = name;
    codePages_[language] = codePage;

    // A key the resource lacks keeps the empty string set above.
    for (auto& entry : table) {
      const char* text = nullptr;
      std::size_t textLength = 0;
      if (Query(block, prefix + entry.first, &text, &textLength)) {
        // The value ends at its terminator, and never past the block.
        const char* blockEnd = block.data() + block.size();
        entry.second.assign(text, std::find(text, blockEnd, '\0'));
      }
    }
  }
}

std::string KvoVersionControl::GetValue(const std::string& key,
                                        unsigned int language) const {
  const auto table = stringTables_.find(language);
  if (table == stringTables_.end()) return std::string();
  const auto entry = table->second.find(key);
  return entry == table->second.end() ? std::string() : entry->second;
}

std::string KvoVersionControl::GetValue(const std::string& key) const {
  if (selectedTable_ == nullptr) return std::string();
  const auto entry = selectedTable_->find(key);
  return entry == selectedTable_->end() ? std::string() : entry->second;
}

// Defines both overloads of a getter, for the selected and for a given language. Both call the
// virtual GetValue, so a derived class that overrides it changes these getters too. A new getter
// also needs its key among those ReadFile puts into the tables.
#define KVO_VERSION_GETTERS(Name, Key)                                       \
  std::string KvoVersionControl::Get##Name() const { return GetValue(Key); } \
  std::string KvoVersionControl::Get##Name(unsigned int language) const {    \
    return GetValue(Key, language);                                          \
  }

KVO_VERSION_GETTERS(CompanyName, "CompanyName")
KVO_VERSION_GETTERS(FileDescription, "FileDescription")
KVO_VERSION_GETTERS(FileVersion, "FileVersion")
KVO_VERSION_GETTERS(InternalName, "InternalName")
KVO_VERSION_GETTERS(LegalCopyright, "LegalCopyright")
KVO_VERSION_GETTERS(LegalTradeMarks, "LegalTradeMarks")
KVO_VERSION_GETTERS(OriginalFileName, "OriginalFileName")
KVO_VERSION_GETTERS(ProductName, "ProductName")
KVO_VERSION_GETTERS(ProductVersion, "ProductVersion")
KVO_VERSION_GETTERS(Comments, "Comments")
KVO_VERSION_GETTERS(PrivateBuild, kPrivateBuild)
KVO_VERSION_GETTERS(SpecialBuild, kSpecialBuild)

#undef KVO_VERSION_GETTERS

std::string KvoVersionControl::GetProductVersionText() const {
  // Built from the numeric fixed information, so it may differ from the free text that
  // GetProductVersion returns.
  return productVersion_.ToString();
}

std::string KvoVersionControl::GetFileVersionText() const {
  return fileVersion_.ToString();
}

std::string KvoVersionControl::GetFlagsText() const {
  static const struct {
    DWORD bit;
    const char* name;
  } kFlags[] = {{0x01, "debug info"},    {0x10, "version data maybe incorrect"},
                {0x04, "patched"},       {0x02, "pre-release"},
                {0x08, "private build"}, {0x20, "special build"}};
  std::string text;
  // Names appear in table order, not bit order: flags 0x12 give "version data maybe incorrect,
  // pre-release".
  for (const auto& flag : kFlags) {
    if ((fileFlags_ & flag.bit) == 0) continue;
    if (!text.empty()) text += ", ";
    text += flag.name;
  }
  return text;
}

std::string KvoVersionControl::GetOSText() const {
  static const struct {
    DWORD value;
    const char* separator;
    const char* name;
  } kSystems[] = {{0x00004, " ", "Win32"},   {0x00001, " ", "Win16"},
                  {0x10000, " ", "on DOS"},  {0x40000, ", ", "NT"},
                  {0x20000, ", ", "OS2 16"}, {0x30000, ", ", "OS2 32"},
                  {0x00002, " ", "PM16"},    {0x00003, " ", "PM32"}};
  std::string text;
  for (const auto& system : kSystems) {
    if ((fileOS_ & system.value) == 0) continue;
    // The separator belongs to the name being added: 0x40004 gives "Win32, NT".
    if (!text.empty()) text += system.separator;
    text += system.name;
  }
  if (fileOS_ == 0) text = "Unknown";
  return text;
}

std::string KvoVersionControl::GetTypeText() const {
  switch (fileType_) {
    case 0:
      return "unknown";
    case 1:
      return "application";
    case 2:
      return "dynamic-link library";
    case 3:
      return "device driver";
    case 4:
      return "font";
    case 5:
      return "virtual device";
    case 7:
      return "static-link library";
    // Type 6 and values above 7 give an empty text, unlike 0, which is named "unknown".
    default:
      return std::string();
  }
}

DWORD KvoVersionControl::GetCodePage(unsigned int language) const {
  const auto entry = codePages_.find(language);
  return entry == codePages_.end() ? 0 : entry->second;
}

std::string KvoVersionControl::GetLanguageName() const {
  return GetLanguageName(selectedLanguage_);
}

std::string KvoVersionControl::GetLanguageName(unsigned int language) const {
  const auto entry = languageNames_.find(language);
  return entry == languageNames_.end() ? std::string() : entry->second;
}

std::map<int, std::string> KvoVersionControl::CopyLanguageNames() const {
  std::map<int, std::string> copy;
  for (const auto& entry : languageNames_)
    copy[static_cast<int>(entry.first)] = entry.second;
  return copy;
}

unsigned int KvoVersionControl::GetLanguageAt(int index) const {
  // The check must come first, since advancing an iterator past the map's end is undefined.
  if (index < 0 || index >= GetLanguageCount()) return 0;
  auto entry = languageNames_.begin();
  std::advance(entry, index);
  return entry->first;
}

// The version numbers and file name play no part, so two releases of one module match. The strings
// come from each object's selected language.
bool KvoVersionControl::IsSameModule(const KvoVersionControl& other) const {
  return fileType_ == other.fileType_ &&
         GetOriginalFileName() == other.GetOriginalFileName() &&
         GetProductName() == other.GetProductName() &&
         GetInternalName() == other.GetInternalName();
}

// The file name counts, so identical resources read from two paths differ. selectedTable_ is left
// out because it is an address inside each object; the selected language stands for it.
bool operator==(const KvoVersionControl& a, const KvoVersionControl& b) {
  return a.stringTables_ == b.stringTables_ &&
         a.productVersion_ == b.productVersion_ &&
         a.fileVersion_ == b.fileVersion_ && a.fileName_ == b.fileName_ &&
         a.languageNames_ == b.languageNames_ && a.fileFlags_ == b.fileFlags_ &&
         a.fileOS_ == b.fileOS_ && a.fileType_ == b.fileType_ &&
         a.fileSubtype_ == b.fileSubtype_ &&
         a.selectedLanguage_ == b.selectedLanguage_ &&
         a.selectedCodePage_ == b.selectedCodePage_;
}

bool operator!=(const KvoVersionControl& a, const KvoVersionControl& b) {
  return !(a == b);
}
