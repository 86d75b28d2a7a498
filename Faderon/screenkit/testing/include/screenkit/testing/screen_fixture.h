// What the fitting-screen tests share: a fresh process state and records, a program folder
// under the test's temporary folder, the selection window counted and the core's messages
// shown as boxes, and the screen closed after each test.
#pragma once

#include <gtest/gtest.h>

#include "faderon/report.h"
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "screenkit/fitting_screen.h"
#include "vbus/vbus.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <initializer_list>
#include <string>

namespace screenkit::testing {

// Table n of a kind: its title and 65 values (mic n: -55 - n, receiver n: 100 + n + i / 16).
inline void writeTable(const QString& path, const QString& title, float base, float slope) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  QString text = title + "\r\n";
  for (int i = 0; i < 65; ++i) text += QString::number(base + slope * static_cast<float>(i)) + "\r\n";
  f.write(text.toLatin1());
}

template <class Screen>
class ScreenFixture : public ::testing::Test {
 protected:
  // A fresh process state and records, with no stored window position.
  static void resetProcess() {
    fk::ensureApplication();
    faderon::State() = faderon::ProcessState{};
    faderon::Records() = faderon::RecordSets{};
    faderon::State().FaderonPositionX = faderon::kNoPosition;
    faderon::State().FaderonPositionY = faderon::kNoPosition;
  }
  // An empty program folder with the given sub-folders, made the one Faderon reads.
  void makeProgramFolder(std::initializer_list<const char*> folders = {}) {
    program_ = QString::fromLocal8Bit(std::getenv("FADERON_TEST_TMP")) + "/program";
    QDir(program_).removeRecursively();
    QDir().mkpath(program_);
    for (const char* folder : folders) QDir().mkpath(program_ + "/" + folder);
    setenv("FADERON_PROGRAM_DIR", program_.toLocal8Bit().constData(), 1);
  }
  // The ten microphone and receiver tables in the program folder.
  void writeMicAndReceiverTables() {
    for (int n = 1; n <= 10; ++n) {
      writeTable(program_ + QStringLiteral("/mic%1.txt").arg(n), QStringLiteral("Mic %1").arg(n), -55.0f - n, 0.0f);
      writeTable(program_ + QStringLiteral("/receiver%1.txt").arg(n), QStringLiteral("Receiver %1").arg(n),
                 100.0f + n, 1.0f / 16);
    }
  }
  // The selection window counted, the core's messages shown as boxes.
  void routeSelectionAndMessages() {
    screenkit::setShowSelection([this] { ++selectionShown_; });
    faderon::SetMessageSink([](const std::string& t) { fk::msgBox(QString::fromStdString(t)); });
  }
  void closeScreen() {
    if (screen_ && screen_->isLoaded()) screen_->unload();
    fk::processEvents();
  }
  // The bus emptied and the routes of routeSelectionAndMessages dropped.
  static void dropBusAndRoutes() {
    vbus_configure("");
    screenkit::setShowSelection(nullptr);
    faderon::SetMessageSink(nullptr);
  }

  template <class Launch, class Get>
  void openWith(Launch launch, Get get) {
    launch();
    screen_ = get();
    ASSERT_TRUE(screen_->isLoaded());
  }
  void press(const QString& key) { ASSERT_TRUE(screen_->pressKey(key)) << key.toStdString(); }

  QString program_;
  Screen* screen_ = nullptr;
  int selectionShown_ = 0;
};

}  // namespace screenkit::testing
