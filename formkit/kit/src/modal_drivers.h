// The drivers of modal forms that tests queue (fk::driveNextModal, formkit/testing.h) and
// Form::showModal runs.
#pragma once

#include <deque>
#include <functional>

namespace fk {

class Form;

namespace detail {

struct ModalDrivers {
  std::deque<std::function<void(Form&)>> queue;
  int leftOpen = 0;  // modal forms a driver left open
};

ModalDrivers& modalDrivers();

}  // namespace detail
}  // namespace fk
