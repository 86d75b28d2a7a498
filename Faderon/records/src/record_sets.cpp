/*
 * Gives out the one RecordSets, created zeroed on first call.
 */
#include "faderon_records/record_sets.h"

namespace faderon {

RecordSets& Records() {
  static RecordSets records;
  return records;
}

}  // namespace faderon
