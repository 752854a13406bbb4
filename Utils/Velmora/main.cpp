// Entry of velmora.exe: console code page, command line, help or run, and
// the report and exit code of every failure.
#include <windows.h>

#include <cstdio>
#include <exception>
#include <string>

#include "ArgHelperException.h"
#include "KvoExceptBase.h"
#include "ToolTexts.h"
#include "Velmora.h"

namespace {

enum ExitCode {
  EXIT_OK = 0,
  EXIT_ARGUMENTS = -1,
  EXIT_SYSTEM_ERROR = -2,
  EXIT_STD_EXCEPTION = -3,
  EXIT_UNKNOWN = -4,
};

// Sets the console's output code page for its lifetime and puts back the one
// it found. Without a console both calls fail, which changes nothing.
class ConsoleCodePage {
 public:
  explicit ConsoleCodePage(UINT codePage) : saved_(GetConsoleOutputCP()) {
    SetConsoleOutputCP(codePage);
  }
  ~ConsoleCodePage() {
    std::fflush(stdout);  // what was written is shown in the code page it was meant for
    if (saved_ != 0) SetConsoleOutputCP(saved_);
  }
  ConsoleCodePage(const ConsoleCodePage&) = delete;
  ConsoleCodePage& operator=(const ConsoleCodePage&) = delete;

 private:
  UINT saved_;
};

void PrintLabelled(ToolTextId label, const std::string& value) {
  std::printf("%s%s\n", LoadToolText(label).c_str(), value.c_str());
}

// Registration, check, help or run; every exception becomes its report.
int RunGuarded(int argc, char* argv[]) {
  try {
    RegisterParameters();
    g_argHlpUtl.CheckArguments(argc, argv);
    if (g_argHlpUtl.IsHelpRequested()) {
      std::printf("%s\n", g_argHlpUtl.GetHelpText().c_str());
      return EXIT_OK;
    }
    return RunTool();
  } catch (const ArgHelperException& e) {
    std::printf("%s\n", g_argHlpUtl.GetHelpHint().c_str());
    PrintLabelled(TXT_LABEL_CODE, std::to_string(e.GetCode()));
    PrintLabelled(TXT_LABEL_TEXT, e.GetText());
    PrintLabelled(TXT_LABEL_PLACE, e.GetPlace());
    return EXIT_ARGUMENTS;
  } catch (const KvoExceptBase& e) {
    PrintLabelled(TXT_LABEL_EXCEPTION, e.what());
    return EXIT_SYSTEM_ERROR;
  } catch (const std::exception& e) {
    PrintLabelled(TXT_LABEL_EXCEPTION, e.what());
    return EXIT_STD_EXCEPTION;
  } catch (...) {
    std::fputs("Unknown exception!\n", stdout);
    return EXIT_UNKNOWN;
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  ConsoleCodePage codePage(1250);
  try {
    return RunGuarded(argc, argv);
  } catch (...) {
    // A report that could not be written (out of memory) still ends here.
    std::fputs("Unknown exception!\n", stdout);
    return EXIT_UNKNOWN;
  }
}
