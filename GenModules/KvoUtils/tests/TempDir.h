#ifndef KVOUTILS_TESTS_TEMPDIR_H_
#define KVOUTILS_TESTS_TEMPDIR_H_

#include <string>

// A fresh directory under the Windows temporary directory, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  // The directory with its final backslash.
  const std::string& Path() const { return path_; }
  // Path() + name.
  std::string operator/(const std::string& name) const { return path_ + name; }

  // Writes a file (creating nothing above it) with the given bytes.
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  void MakeDir(const std::string& name) const;

 private:
  std::string path_;
};

#endif  // KVOUTILS_TESTS_TEMPDIR_H_
