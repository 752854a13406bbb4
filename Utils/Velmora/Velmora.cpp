#include "Velmora.h"

#include <cstdio>

#include "KvoExceptBase.h"
#include "KvoExceptLocation.h"
#include "KvoVersionControl.h"
#include "ToolTexts.h"

ArgHlpUtl g_argHlpUtl;

std::string g_idService;
std::string g_idUser;
std::string g_idPassword;
std::string g_idApp;

namespace {

const char kSourceFile[] = "Utils/Velmora/Velmora.cpp";

void RegisterOption(std::string& idGlobal, ToolTextId id, const char* switchName,
                    ToolTextId help) {
  idGlobal = LoadToolText(id);
  g_argHlpUtl.RegisterParameter(idGlobal, switchName, LoadToolText(help),
                                ArgHlpUtl::PT_VALUE);
}

}  // namespace

void RegisterParameters() {
  const std::string date = LoadToolText(TXT_DATE);
  const std::string description = LoadToolText(TXT_DESCRIPTION);
  const std::string author = LoadToolText(TXT_AUTHOR);
  // The version is the "FileVersion" string of our own module as stored.
  const std::string version = KvoVersionControl(static_cast<HMODULE>(nullptr)).GetFileVersion();
  const std::string name = LoadToolText(TXT_PROGRAM_NAME);
  g_argHlpUtl.SetProgramInfo(name, version, author, description, date);

  std::printf("%s\n", g_argHlpUtl.GetTitle().c_str());

  RegisterOption(g_idService, TXT_ID_SERVICE, "-se", TXT_HELP_SERVICE);
  RegisterOption(g_idUser, TXT_ID_USER, "-usr", TXT_HELP_USER);
  RegisterOption(g_idPassword, TXT_ID_PASSWORD, "-psw", TXT_HELP_PASSWORD);
  RegisterOption(g_idApp, TXT_ID_APP, "-app", TXT_HELP_APP);

  g_argHlpUtl.RegisterRequiredParameter(g_idService);
  g_argHlpUtl.RegisterRequiredParameter(g_idUser);
  g_argHlpUtl.RegisterRequiredParameter(g_idPassword);
  g_argHlpUtl.RegisterRequiredParameter(g_idApp);
}

int RunTool() {
  // Nothing can connect yet: the run ends as a refused connection does.
  throw KvoExceptBase("Cannot create connection!", KvoExceptLocation(kSourceFile, "NULL", __LINE__));
}
