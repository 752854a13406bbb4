/*
 * Translates Windows attribute bits and search results into the module's own flags and entries.
 * One table pairs each flag with its bit and serves both directions, so a new flag needs only one
 * row to be converted both ways.
 */
#include "FileInfo.h"

#include "FileDirs.h"

namespace {

struct AttrBit {
  int flag;
  DWORD bit;
};

const AttrBit kAttrBits[] = {
    {FileAttrDirectory, FILE_ATTRIBUTE_DIRECTORY}, {FileAttrHidden, FILE_ATTRIBUTE_HIDDEN},
    {FileAttrReadOnly, FILE_ATTRIBUTE_READONLY},   {FileAttrSystem, FILE_ATTRIBUTE_SYSTEM},
    {FileAttrArchive, FILE_ATTRIBUTE_ARCHIVE},
};

}  // namespace

int FileAttrsFromWindows(DWORD attributes) {
  // The invalid value has every bit set and would otherwise pass for a file with all five flags,
  // 31.
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0xFFFF;
  int flags = 0;
  for (const AttrBit& a : kAttrBits) {
    if ((attributes & a.bit) != 0) flags |= a.flag;
  }
  return flags;
}

DWORD FileAttrsToWindows(int flags) {
  DWORD attributes = 0;
  for (const AttrBit& a : kAttrBits) {
    if ((flags & a.flag) != 0) attributes |= a.bit;
  }
  return attributes;
}

FileInfo::FileInfo() : size(0ul, 0ul), attributes(0) {}

FileInfo FileInfo::FromFindData(const std::string& directory, const WIN32_FIND_DATAA& data) {
  FileInfo info;
  info.name = data.cFileName;
  info.fullPath = directory + info.name;
  // A time that cannot be converted throws, which also ends the listing that asked for this entry.
  info.modified = FileTimeToDateTime(data.ftLastWriteTime);
  info.created = FileTimeToDateTime(data.ftCreationTime);
  info.accessed = FileTimeToDateTime(data.ftLastAccessTime);
  info.size = kvLongLong(data.nFileSizeLow, data.nFileSizeHigh);
  info.attributes = FileAttrsFromWindows(data.dwFileAttributes);
  return info;
}
