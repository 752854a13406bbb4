#ifndef VELMORA_VELMORA_H
#define VELMORA_VELMORA_H

#include <string>

#include "ArgHlpUtl.h"

class DbDescMap;
class KvConn;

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

// The steps of a run. OpenConnection connects with the -se, -usr and -psw
// values and opens every tablespace ("Cannot create connection!", "Tables
// not open!"); CheckEnvironment checks the -app application's versions
// ("Not supported enviroment!"); DoWork is the data pass: Vornix rows for
// the Autodata items that the vehicle tables refer to and the rewritten code
// fields, in the transaction "VORNIX_W", rolled back on any failure.
void OpenConnection(KvConn& connection, DbDescMap& tablespaces);
void CheckEnvironment(DbDescMap& tablespaces);
void DoWork(DbDescMap& tablespaces);

#endif  // VELMORA_VELMORA_H
