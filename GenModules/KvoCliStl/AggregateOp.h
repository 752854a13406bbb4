#ifndef KVOCLISTL_AGGREGATEOP_H_
#define KVOCLISTL_AGGREGATEOP_H_

// What DbDesc::ListAggregate computes over a field of the current list.
enum AggregateOp {
  AggregateCount = 0,    // number of records; the field may be "*"
  AggregateSum = 1,      // "%g"
  AggregateAverage = 2,  // sum / count, "%g"
  AggregateMax = 3,      // the largest value, as the field's text
  AggregateMin = 4,      // the smallest value, as the field's text
};

#endif  // KVOCLISTL_AGGREGATEOP_H_
