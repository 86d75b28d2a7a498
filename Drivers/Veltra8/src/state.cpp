#include "v8.h"

namespace v8 {

State& st() {
  static State s;
  return s;
}

}  // namespace v8
