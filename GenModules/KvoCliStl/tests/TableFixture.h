#ifndef KVOCLISTL_TESTS_TABLEFIXTURE_H_
#define KVOCLISTL_TESTS_TABLEFIXTURE_H_

#include "DbDesc.h"

// The tablespace of the table-object tests: JarmuErt, database number 5,
// handle 7, with
//   MODEL (ZIP 'c' 6 key, CITY 'c' 11 key, AGE 'l' unique, BY_PLACE = CITY+ZIP)
//   OTHER (X 'l')
// MODEL is record 10000 with the field ids ZIP 0, CITY 1, AGE 2, BY_PLACE 3;
// its fields in name order are AGE, CITY, ZIP.
DbDesc ModelDesc();

#endif  // KVOCLISTL_TESTS_TABLEFIXTURE_H_
