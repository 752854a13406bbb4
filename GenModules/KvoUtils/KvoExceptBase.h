#ifndef KVOUTILS_KVOEXCEPTBASE_H_
#define KVOUTILS_KVOEXCEPTBASE_H_

#include <exception>
#include <string>
#include <utility>

#include "KvoExceptLocation.h"

// Base of the system's exceptions: a code (-1 for a text-only exception), an
// optional message and the throw location. Each class answers its own code
// range and the string-table id of its first code; the common range 250-499
// (from id 20250) is shared by every class. The text is the message, or else
// the string-table text of the code, looked up lazily on the first GetText
// and then kept in the message. Looking a text up never throws: a missing
// text falls back to 20022 and then to a composed English text.
class KvoExceptBase : public std::exception {
 public:
  explicit KvoExceptBase(int code);
  KvoExceptBase(int code, const KvoExceptLocation& location);
  explicit KvoExceptBase(const char* message);
  KvoExceptBase(const char* message, const KvoExceptLocation& location);
  KvoExceptBase(int code, const char* message,
                const KvoExceptLocation& location);
  KvoExceptBase(const KvoExceptBase& other);
  KvoExceptBase& operator=(const KvoExceptBase& other);
  ~KvoExceptBase() override;

  // The dynamic class's GetText; KvoExceptBase::GetText when that is empty.
  const char* what() const noexcept override;

  // String-table id of the code: own range, else common range, else 0.
  virtual unsigned short GetResourceId() const;
  virtual bool IsOutsideCommonRange() const;
  // Always-critical classes, codes outside both ranges and the critical
  // codes are critical.
  virtual bool IsCritical() const;
  virtual bool IsAlwaysCritical() const;
  virtual const char* GetText() const;
  virtual std::pair<int, int> GetCodeRange() const;
  virtual unsigned short GetResourceBase() const;
  virtual std::pair<int, int> GetCommonCodeRange() const;
  virtual unsigned short GetCommonResourceBase() const;
  // True for the codes 1, 2, 3, 4, 8 and 9.
  virtual bool IsCriticalCode() const;

  int GetCode() const { return code_; }
  const KvoExceptLocation& GetLocation() const { return location_; }
  void GetLocation(KvoExceptLocation& out) const { out = location_; }

  // The location with its labels in two fixed layouts: three lines, or one.
  std::string FormatLocation(bool multiLine) const;
  // The location formatted with a caller's printf format that takes, in
  // order: file label, file, function label, function (all texts), line
  // label (text) and line (int). Empty when the location has no file.
  std::string FormatLocation(const char* format) const;

 protected:
  // For classes that set their text at construction.
  void SetMessage(const std::string& message) { message_ = message; }

 private:
  // Resolved text; filled by GetText when the class was built without one.
  mutable std::string message_;
  int code_;
  KvoExceptLocation location_;
};

#endif  // KVOUTILS_KVOEXCEPTBASE_H_
