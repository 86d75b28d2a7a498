// Shared fixture of the form kit tests.
#pragma once

#include "formkit/formkit.h"
#include "formkit/testing.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <string>
#include <vector>

// Each test gets the application ensured first, and `ends` counts every call the kit makes to the
// end handler during that test.
class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fk::ensureApplication();
    // The handler captures this fixture, so TearDown clears it before the fixture is destroyed;
    // processEvents then handles what is still queued before the next test sets up.
    fk::setEndHandler([this] { ++ends; });
  }
  void TearDown() override {
    fk::setEndHandler(nullptr);
    fk::processEvents();
  }
  int ends = 0;
};

// A form that logs its events as "<name>:<event>".
class LogForm : public fk::Form {
 public:
  // `log` must outlive the form, because every event hook writes through it.
  LogForm(const QString& name, std::vector<std::string>* log) : fk::Form(name), log_(log) {
    fk::place(this, 1500, 1500, 4800, 3600);
    text1 = new fk::TextBox(this, "Text1");
    fk::place(text1, 120, 120, 1500, 300);
    text2 = new fk::TextBox(this, "Text2");
    fk::place(text2, 120, 600, 1500, 300);
  }
  bool cancelQuery = false;
  fk::UnloadMode lastMode = fk::UnloadMode::Code;
  fk::TextBox* text1;
  fk::TextBox* text2;

 protected:
  void onLoad() override { add("load"); }
  void onActivate() override { add("activate"); }
  // Keeps the mode the unload came with and cancels the unload when `cancelQuery` is set, so a
  // test can make the form refuse to close.
  void onQueryUnload(bool& cancel, fk::UnloadMode mode) override {
    add("queryunload");
    lastMode = mode;
    cancel = cancelQuery;
  }
  void onUnload(bool&) override { add("unload"); }

  // For example, a form named "A" that loads appends "A:load".
  void add(const char* what) { log_->push_back(objectName().toStdString() + ":" + what); }
  std::vector<std::string>* log_;
};

using Log = std::vector<std::string>;
