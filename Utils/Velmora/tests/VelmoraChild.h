#ifndef VELMORA_TESTS_VELMORACHILD_H
#define VELMORA_TESTS_VELMORACHILD_H

#include <windows.h>

#include <string>

// velmora.exe (beside the test program) run as a child process: what it
// wrote to standard output, byte for byte, and its exit code as Windows
// reports it. The child inherits the environment of the test.
struct ChildResult {
  std::string out;
  DWORD exitCode = 0;
};

std::string ProgramDir();
ChildResult RunVelmora(const std::string& args);

// The bytes the tool writes for a UTF-8 text: Windows-1250, and each line
// feed written as "\r\n" by the runtime's text-mode standard output.
std::string Written(const std::string& utf8);

// The tool's title line (UTF-8), with the version the build stores.
std::string TitleLine();

#endif  // VELMORA_TESTS_VELMORACHILD_H
