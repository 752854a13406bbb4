// KvoVersionControl: the Windows version resource of a module or file: the
// fixed information (file and product version, flags, OS, type, subtype)
// and the string values of every language the resource lists.
//
// Contract: nothing throws for a missing or unreadable resource; what the
// file lacks reads as empty strings and zeros. The language of the system
// (taken once at construction) is selected when the resource lists it,
// otherwise the first listed language. The two GetValue slots are virtual so
// that a derived class can supply the values from elsewhere.
#ifndef KVOUTILS_KVOVERSIONCONTROL_H_
#define KVOUTILS_KVOVERSIONCONTROL_H_

#include <windows.h>

#include <map>
#include <string>

#include "KvoVersion.h"

class KvoVersionControl {
 public:
  typedef std::map<std::string, std::string> StringTable;

  // A null module is the program's own executable.
  explicit KvoVersionControl(HMODULE module = nullptr);
  // Reads the named file; an empty name reads nothing.
  explicit KvoVersionControl(const std::string& fileName);
  KvoVersionControl(const KvoVersionControl& other);
  KvoVersionControl& operator=(const KvoVersionControl& other);

  void Load(HMODULE module);
  // An empty name loads the program's own file.
  void Load(const std::string& fileName);
  void Clear();

  // The value of key in the table of language; "" when either is absent.
  virtual std::string GetValue(const std::string& key,
                               unsigned int language) const;
  // The value of key in the selected table; "" when either is absent.
  virtual std::string GetValue(const std::string& key) const;

  std::string GetCompanyName() const;
  std::string GetFileDescription() const;
  // The "FileVersion" string exactly as stored.
  std::string GetFileVersion() const;
  std::string GetInternalName() const;
  std::string GetLegalCopyright() const;
  std::string GetLegalTradeMarks() const;
  std::string GetOriginalFileName() const;
  std::string GetProductName() const;
  std::string GetProductVersion() const;
  std::string GetComments() const;
  std::string GetPrivateBuild() const;
  std::string GetSpecialBuild() const;
  std::string GetCompanyName(unsigned int language) const;
  std::string GetFileDescription(unsigned int language) const;
  std::string GetFileVersion(unsigned int language) const;
  std::string GetInternalName(unsigned int language) const;
  std::string GetLegalCopyright(unsigned int language) const;
  std::string GetLegalTradeMarks(unsigned int language) const;
  std::string GetOriginalFileName(unsigned int language) const;
  std::string GetProductName(unsigned int language) const;
  std::string GetProductVersion(unsigned int language) const;
  std::string GetComments(unsigned int language) const;
  std::string GetPrivateBuild(unsigned int language) const;
  std::string GetSpecialBuild(unsigned int language) const;

  // Fixed information.
  KvoVersion GetProductVersionValue() const { return productVersion_; }
  KvoVersion GetFileVersionValue() const { return fileVersion_; }
  std::string GetProductVersionText() const;
  std::string GetFileVersionText() const;
  DWORD GetFileFlags() const { return fileFlags_; }
  DWORD GetFileOS() const { return fileOS_; }
  DWORD GetFileType() const { return fileType_; }
  DWORD GetFileSubtype() const { return fileSubtype_; }
  bool IsDebug() const { return (fileFlags_ & 0x01) != 0; }
  bool IsPreRelease() const { return (fileFlags_ & 0x02) != 0; }
  bool IsPatched() const { return (fileFlags_ & 0x04) != 0; }
  bool IsPrivateBuild() const { return (fileFlags_ & 0x08) != 0; }
  bool IsInfoInferred() const { return (fileFlags_ & 0x10) != 0; }
  bool IsSpecialBuild() const { return (fileFlags_ & 0x20) != 0; }
  std::string GetFlagsText() const;
  std::string GetOSText() const;
  std::string GetTypeText() const;

  // Languages.
  unsigned int GetLanguage() const { return selectedLanguage_; }
  DWORD GetCodePage() const { return selectedCodePage_; }
  DWORD GetCodePage(unsigned int language) const;
  std::string GetLanguageName() const;
  std::string GetLanguageName(unsigned int language) const;
  int GetLanguageCount() const {
    return static_cast<int>(languageNames_.size());
  }
  const std::map<unsigned int, std::string>& GetLanguageNames() const {
    return languageNames_;
  }
  std::map<int, std::string> CopyLanguageNames() const;
  // The language id at index in ascending id order; 0 out of range.
  unsigned int GetLanguageAt(int index) const;
  std::string GetFileName() const { return fileName_; }

  // Same type, then same original file, product and internal names.
  bool IsSameModule(const KvoVersionControl& other) const;

  friend bool operator==(const KvoVersionControl& a,
                         const KvoVersionControl& b);

 private:
  void ReadFile(const std::string& fileName);
  void CopyFrom(const KvoVersionControl& other);

  std::map<unsigned int, StringTable> stringTables_;
  const StringTable* selectedTable_ = nullptr;
  KvoVersion productVersion_;
  KvoVersion fileVersion_;
  std::string fileName_;
  std::map<unsigned int, std::string> languageNames_;
  std::map<unsigned int, DWORD> codePages_;
  DWORD fileFlags_ = 0;
  DWORD fileOS_ = 0;
  DWORD fileType_ = 0;
  DWORD fileSubtype_ = 0;
  unsigned int selectedLanguage_ = 0;
  DWORD selectedCodePage_ = 0;
  unsigned int systemLanguage_ = GetSystemDefaultLangID();
};

bool operator!=(const KvoVersionControl& a, const KvoVersionControl& b);

#endif  // KVOUTILS_KVOVERSIONCONTROL_H_
