/*
 * Starts the shared picker with microphone tables as its kind.
 */
#include "picker_main.h"

int main(int argc, char** argv) {
  return helpers::RunPicker(helpers::TableKind::Mic, argc, argv);
}
