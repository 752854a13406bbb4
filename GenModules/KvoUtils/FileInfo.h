#ifndef KVOUTILS_FILEINFO_H_
#define KVOUTILS_FILEINFO_H_

#include <windows.h>

#include <string>

#include "KvVector.h"
#include "KvoDateTime.h"
#include "kvLongLong.h"

// The system's attribute flags; each stands for one Windows attribute bit.
enum FileAttr {
  FileAttrDirectory = 1,  // FILE_ATTRIBUTE_DIRECTORY
  FileAttrHidden = 2,     // FILE_ATTRIBUTE_HIDDEN
  FileAttrReadOnly = 4,   // FILE_ATTRIBUTE_READONLY
  FileAttrSystem = 8,     // FILE_ATTRIBUTE_SYSTEM
  FileAttrArchive = 16,   // FILE_ATTRIBUTE_ARCHIVE
};

// The flags of Windows attributes (other bits dropped); INVALID_FILE_ATTRIBUTES
// gives 0xFFFF.
int FileAttrsFromWindows(DWORD attributes);
// The Windows bits of the five flags.
DWORD FileAttrsToWindows(int flags);

// One directory entry: its own name, the directory text it was found under
// followed by the name, its times in local time, its size and its flags.
struct FileInfo {
  FileInfo();

  // From one entry of a directory search; `directory` ends with a backslash.
  static FileInfo FromFindData(const std::string& directory, const WIN32_FIND_DATAA& data);

  std::string name;
  std::string fullPath;
  kvoDate::KvoDateTime modified;
  kvoDate::KvoDateTime created;
  kvoDate::KvoDateTime accessed;
  kvLongLong size;
  int attributes;
};

typedef KvVector<FileInfo> FileInfoList;

#endif  // KVOUTILS_FILEINFO_H_
