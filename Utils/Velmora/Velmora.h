#ifndef VELMORA_VELMORA_H
#define VELMORA_VELMORA_H

#include <string>

#include "ArgHlpUtl.h"

// The tool's command-line helper, built before main.
extern ArgHlpUtl g_argHlpUtl;

// Parameter ids of the four options (texts of the string table), set by
// RegisterParameters; the run reads the option values through them.
extern std::string g_idService;
extern std::string g_idUser;
extern std::string g_idPassword;
extern std::string g_idApp;

// Registers the program information and the four required options with
// g_argHlpUtl and prints the title line.
void RegisterParameters();

// One run of the tool after the command line was accepted: 0 when it
// completes; every failure is thrown.
int RunTool();

#endif  // VELMORA_VELMORA_H
