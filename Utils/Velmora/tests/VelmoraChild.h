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

// A pipe whose child end (the write end when `childWrites`, else the read
// end) alone is inherited; false, with a test failure, when none is made.
bool MakeChildPipe(HANDLE& readEnd, HANDLE& writeEnd, bool childWrites);
// Starts `exe` (beside the test program) with `args` on the given standard
// input and output, standard error the test's; false, with a test failure,
// when it cannot be started.
bool StartProgram(const std::string& exe, const std::string& args, HANDLE input, HANDLE output,
                  PROCESS_INFORMATION& pi);

// The bytes the tool writes for a UTF-8 text: Windows-1250, and each line
// feed written as "\r\n" by the runtime's text-mode standard output.
std::string Written(const std::string& utf8);

// The tool's title line (UTF-8), with the version the build stores.
std::string TitleLine();

#endif  // VELMORA_TESTS_VELMORACHILD_H
