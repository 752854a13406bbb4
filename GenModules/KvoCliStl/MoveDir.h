#ifndef KVOCLISTL_MOVEDIR_H_
#define KVOCLISTL_MOVEDIR_H_

// Direction of a move: server moves take 0-4, list moves 0-3 and 5.
enum MoveDir {
  MoveFirst = 0,
  MovePrev = 1,
  MoveNext = 2,
  MoveLast = 3,
  MoveCurrent = 4,  // server moves only: read the current record again
  MoveNone = 5,     // list moves only: before the first record, buffer zeroed
};

#endif  // KVOCLISTL_MOVEDIR_H_
