/*
 * Keeps test files in a directory of their own under the Windows temporary path, created by the
 * constructor and deleted with its contents by the destructor. Targets are formed by plain
 * concatenation with path_, so its final backslash must be kept. Failed writes and directory
 * creations throw, while clean-up ignores errors.
 */
#include "TempDir.h"

#include <windows.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

void RemoveTree(const std::string& directory) {
  WIN32_FIND_DATAA data;
  const HANDLE find = FindFirstFileA((directory + "*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = data.cFileName;
      // These two entries must be skipped, or the recursion would re-enter this directory and
      // climb into its parent; continue still runs FindNextFileA.
      if (name == "." || name == "..") continue;
      const std::string path = directory + name;
      // A read-only attribute would make the deletion fail; data still holds the attributes read
      // earlier.
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        RemoveTree(path + "\\");
      } else {
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(find, &data));
    // An open search handle can block the directory's removal below.
    FindClose(find);
  }
  RemoveDirectoryA(directory.c_str());
}

}  // namespace

TempDir::TempDir() {
  char base[MAX_PATH];
  GetTempPathA(sizeof(base), base);
  static unsigned counter = 0;
  for (;;) {
    std::ostringstream name;
    name << base << "kvo" << GetCurrentProcessId() << "_" << GetTickCount() << "_" << ++counter;
    if (CreateDirectoryA(name.str().c_str(), nullptr)) {
      path_ = name.str() + "\\";
      return;
    }
    // Only a taken name is worth another try with the next counter value.
    if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("no temporary directory");
  }
}

TempDir::~TempDir() { RemoveTree(path_); }

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(path_ + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool TempDir::Exists(const std::string& name) const {
  return GetFileAttributesA((path_ + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void TempDir::MakeDir(const std::string& name) const {
  if (!CreateDirectoryA((path_ + name).c_str(), nullptr)) {
    throw std::runtime_error("cannot create " + name);
  }
}
