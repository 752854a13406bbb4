#ifndef VELMORA_PASSGLOBALS_H
#define VELMORA_PASSGLOBALS_H

#include <string>

#include "DbDesc.h"
#include "KvMap.h"
#include "NamelingHandler.h"
#include "VornixRec.h"

// State of the data pass, built empty before main and filled once per run:
// the copies of the Vornix and Autodata tablespaces, the lookup maps of the
// Autodata scan and the records of makers, types and models.
extern DbDesc g_vornixDesc;
extern DbDesc g_autodataDesc;

extern KvMap<int, std::string> g_categoryNames;   // CATEGORY CatCode -> Name
extern KvMap<int, std::string> g_modelTypeNames;  // MODELTYPE MtCode -> Name
extern VornixRecMap g_companyMap;
extern VornixRecMap g_typeMap;
extern VornixRecMap g_modelMap;
// Vnx_Id -> Vnx_RefId of the Vornix rows that came from Autodata before the
// run, and whether there were any.
extern KvHashMap<int, int> g_refIdById;
extern bool g_vornixHasRows;

extern kvoAdat::NamelingHandler g_namelingHandler;

#endif  // VELMORA_PASSGLOBALS_H
