/*
 * Holds the state shared by scan and rewrite; the naming handler fills its table on construction.
 */
#include "PassGlobals.h"

DbDesc g_vornixDesc;
DbDesc g_autodataDesc;

KvMap<int, std::string> g_categoryNames;
KvMap<int, std::string> g_modelTypeNames;
VornixRecMap g_companyMap;
VornixRecMap g_typeMap;
VornixRecMap g_modelMap;
KvHashMap<int, int> g_refIdById;
bool g_vornixHasRows = false;

kvoAdat::NamelingHandler g_namelingHandler;
