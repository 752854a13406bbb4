#ifndef VELMORA_VORNIXREC_H
#define VELMORA_VORNIXREC_H

#include <string>

#include "KvMap.h"

// The tool's record of one Autodata maker, type or model: every value its
// row in the Vornix table carries, gathered by the Autodata scan, plus the
// row's id and whether the row was written in this run. Plain value type.
struct VornixRec {
  int vnxId = -1;          // Vnx_Id, known once the row is written
  int refId = -1;          // Vnx_RefId: the Autodata code
  std::string strId;       // Vnx_StrId, never filled
  int dbId = -1;           // Vnx_DbId: 1 for Autodata
  int tabIndex = -1;       // Vnx_TabIndex: 1 maker, 2 type, 3 model
  short flag = 0;          // Vnx_Flag
  std::string modell;      // Vnx_Modell: NAME of the source row
  std::string engCode;     // Vnx_EngCode
  std::string output;      // Vnx_Output
  std::string capacity;    // Vnx_Capacity
  std::string years;       // Vnx_Years
  std::string type;        // Vnx_Type
  int typeId = -1;         // Vnx_TypeID
  std::string category;    // Vnx_Category: "PETROL" or "DIESEL"
  std::string useMode;     // Vnx_UseMode
  std::string company;     // Vnx_Company
  int companyId = -1;      // Vnx_Company_Id
  bool hasMaker = false;   // types, models: the maker was found; companyId
                           // is its code then, which may itself be -1
  int mtCode = -1;         // makers: MTCODE (not written)
  int catCode = -1;        // makers: CATCODE (not written)
  bool written = false;    // the row was written in this run
};

// Records by Autodata code; the first record under a code stays. Only
// looked up by code, never walked, so it is hashed.
typedef KvHashMap<int, VornixRec> VornixRecMap;

#endif  // VELMORA_VORNIXREC_H
