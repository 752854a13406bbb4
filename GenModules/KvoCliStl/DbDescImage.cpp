// The description's dictionary written out as an image or a ".dbd" file,
// and a description filled from such a file.
#include <vector>

#include "DbDesc.h"
#include "DbDescError.h"
#include "DbdFileReader.h"

int DbDesc::LoadDbdFile(const char* path, const char* name, int dbNumber) {
  std::vector<char> bytes;
  const int result = ReadDbdFile(path, bytes);
  if (result != 0) return result;
  return InitFromImage(bytes.data(), static_cast<int>(bytes.size()), name == nullptr ? "" : name,
                       dbNumber, nullptr);
}

int DbDesc::WriteDbdFile(const char* directory) const { return dict_->WriteDbdFile(directory); }

int DbDesc::GetImage(char** image, int* length) const { return dict_->Serialize(image, length); }

int DbDesc::CheckImage(char** image, int* length) const {
  const int result = GetImage(image, length);
  if (result != 0) {
    throw DbDescError(result, KvoExceptLocation("GenModules/KvoCliStl/DbDesc", "NULL", __LINE__),
                      StrVector());
  }
  return 0;
}
