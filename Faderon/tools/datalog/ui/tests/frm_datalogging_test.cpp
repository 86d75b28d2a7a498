// frmDatalogging offscreen: opened from the Veltra8 screen's "Datalogging" in simulation and
// over HI-PRO against the Veltra8 virtual aid, and with a Tamsel side over the Ferrin stand-in.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QStyle>

#include <cstdlib>

#include "datalog/engine.h"
#include "datalog/parse.h"
#include "datalog_ui/frm_datalogging.h"
#include "faderon/file_utilities.h"
#include "faderon_device/binding.h"
#include "veltra8_fixture.h"
#include "aids/veltra8_aid.h"

namespace datalog {
namespace {

using faderon::Records;
using faderon::State;
using veltra8screen::Driver;

uint32_t Word(uint32_t type, uint32_t program, uint32_t vc, uint32_t time) {
  return (type << 17) | (program << 15) | (vc << 10) | (time & 0x3FF);
}

class DataLogWindow : public veltra8screen::testsupport::Veltra8Fixture {
 protected:
  void SetUp() override {
    setUpScreen("program");
    screenkit::setShowSelection([] {});  // closing the screen shows no selection window
    DataLog() = DataLogState{};
    RegisterDataLogViewer();
    faderon::FileUtilities& fu = faderon::TheFileUtilities();
    fu.ApplicationLocalDataCompanySubFolder("\\Corvane");
    fu.ApplicationLocalDataSoftwareSubFolder("\\Faderon");
    fu.DoLogging(true);
    State().LoggingOn = true;
  }
  void TearDown() override {
    screenkit::setToolDialog(screenkit::ToolDialog::DataLog, nullptr);
    Veltra8Fixture::TearDown();
  }

  // The Veltra8 screen open over HI-PRO with a Veltra8 aid on the left whose log holds a
  // power-on at 600, a VC change at 605 and a push-button change at 610.
  void startHiproWithLog() {
    ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
    aid_ = aids::attach_veltra8(0);
    ASSERT_TRUE(aid_);
    ASSERT_EQ(Driver().Set_interface_type(0), 0);
    ASSERT_EQ(Driver().InitializeDriver(), 0);
    ASSERT_EQ(Driver().Set_RL_channel(0), 0);
    ASSERT_EQ(Driver().Detect(&Records().Veltra8Detect[0]), 0);
    State().Active_Programmer = 0;
    State().PlatformCode[0] = State().ScreenPlatformCode[0] = 14;
    State().LeftPresent = true;
    if (ownLog_) {
      const uint32_t log[] = {0x77, 700, 3, 3, Word(1, 0, 0, 0), 600, Word(2, 0, 12, 605), Word(3, 2, 12, 610)};
      for (int d = 0; d < aids::Veltra8Aid::kLogWords; ++d) aid_->set_log_word(d, d < 8 ? log[d] : 0);
    }
    open();
  }

  // Opens the viewer from the screen's button and runs `steps` in it.
  void withViewer(const std::function<void(frmDatalogging&)>& steps) {
    bool ran = false;
    fk::driveNextModal([&](fk::Form& form) {
      auto* viewer = dynamic_cast<frmDatalogging*>(&form);
      ASSERT_TRUE(viewer);
      ran = true;
      steps(*viewer);
    });
    screen_->cmdDatalogging->click();
    EXPECT_TRUE(ran);
  }

  static QStringList items(const frmDatalogging& w) {
    QStringList list;
    for (int i = 0; i < w.lstDataLogging->listCount(); ++i) list << w.lstDataLogging->list(i);
    return list;
  }

  aids::Veltra8Aid* aid_ = nullptr;
  bool ownLog_ = true;  // false: the aid keeps the log it starts with
};

TEST_F(DataLogWindow, SimulatedReadShowsTheGoldenTotalsListsAndCharts) {
  startSimulation();
  open();
  fk::ScopedScript script;
  withViewer([&](frmDatalogging& w) {
    EXPECT_EQ(w.caption(), "Data Logging");
    EXPECT_FALSE(w.cmdGet_FB_Data->isVisible());
    EXPECT_EQ(w.lblTotalEvents->caption(), "Total Events");
    w.cmdGetDatalogging->click();
    EXPECT_TRUE(w.DataLogFullSW);
    EXPECT_EQ(w.lblTotalEvents->caption(), "Total Events: 101");
    EXPECT_EQ(w.lblTotalHours->caption(), "Total Hours: 250.83");
    EXPECT_EQ(w.lstDataLogging->listCount(), 101);
    EXPECT_EQ(w.lstDataLogging->list(0), "Start Up :Time = 9 ( 1.50 hours) :Pgm Pos = 0 :VC Pos = 0");
    EXPECT_EQ(w.lblPowerOnEvents->caption(), "Power On Events: " + QString::number(DataLog().CountPO));
    EXPECT_EQ(w.lblTopNote1[1]->caption().left(19), "Average VC Setting ");
    EXPECT_FALSE(w.lblTopNote1[0]->isVisible());
    EXPECT_EQ(w.lb_bottom[1]->caption(), QString::fromStdString(VCBottomLabelsDrawn()));
    // Some program has usage: its label is shown with its share.
    int shown = 0;
    for (int p = 0; p < 5; ++p) shown += w.lblPgm[p]->isVisible() ? 1 : 0;
    EXPECT_GT(shown, 0);
    // The histograms drew white bars on their blue boxes.
    EXPECT_EQ(w.dl_Graph[0]->pixel(2, 2), qRgb(0, 0, 255));

    const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
    QDir().mkpath(dir);
    EXPECT_TRUE(fk::grabToPng(&w, dir + "/datalog_viewer.png"));

    w.optVC_Events->setValue(true);
    int vcEvents = 0;
    for (int k = 0; k <= DataLog().LogEventNum; ++k) vcEvents += DataLog().EventTypes[k] == kVCEvent ? 1 : 0;
    EXPECT_GT(vcEvents, 0);
    EXPECT_EQ(w.lstDataLogging->listCount(), vcEvents);
    for (const QString& line : items(w)) EXPECT_TRUE(line.startsWith("VC Event :Time = ")) << line.toStdString();
    w.picPieChart_Click();
    EXPECT_EQ(w.g_pcRadius, 3000);
    w.picPieChart_Click();
    EXPECT_EQ(w.g_pcRadius, 1730);
  });
  EXPECT_TRUE(script->messages().isEmpty());
}

// Spans of ink (columns with dark pixels) of a widget as drawn, gaps of more than 3 pixels
// apart, in the coordinates of `box`.
std::vector<std::pair<int, int>> InkSpans(QWidget* w, QWidget* box) {
  const QImage image = w->grab().toImage();
  std::vector<std::pair<int, int>> spans;
  int last = -100;
  for (int x = 0; x < image.width(); ++x) {
    bool ink = false;
    for (int y = 0; y < image.height() && !ink; ++y) ink = qGray(image.pixel(x, y)) < 128;
    if (!ink) continue;
    const int at = x + w->x() - box->x();
    if (x - last > 3) spans.push_back({at, at});
    spans.back().second = at;
    last = x;
  }
  return spans;
}

// The viewer's layout as read: options clear of the buttons, every caption whole, each bottom
// number under its bar, and the highest bar ending level with the top side label, below the
// box's top edge and clear of the average label.
TEST_F(DataLogWindow, LayoutKeepsCaptionsWholeNumbersUnderTheirBarsAndTheAverageReadable) {
  startSimulation();
  open();
  fk::ScopedScript script;
  withViewer([&](frmDatalogging& w) {
    w.cmdGetDatalogging->click();
    fk::processEvents();
    EXPECT_TRUE(fk::clippedControls(&w).isEmpty()) << fk::clippedControls(&w).join("|").toStdString();
    EXPECT_TRUE(fk::layoutFaults(&w).isEmpty()) << fk::layoutFaults(&w).join("|").toStdString();
    for (fk::OptionButton* o : {w.optAllEvents, w.optVC_Events, w.optLowBatt, w.optPB_Events, w.optPowerOnEvents}) {
      const int need = o->fontMetrics().horizontalAdvance(o->text()) +
                       o->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, o) +
                       o->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, o);
      const QRect used(o->pos(), QSize(need, o->height()));
      for (QWidget* other : std::initializer_list<QWidget*>{w.cmdGetDatalogging, w.optPB_Events, w.optPowerOnEvents})
        if (other != o) { EXPECT_FALSE(used.intersects(other->geometry())) << o->text().toStdString(); }
    }

    // Wearing times: "0" to "15<" under bars 0 to 15; volume control: 1, 3 ... 27 under theirs.
    const auto wearing = InkSpans(w.lb_bottom[0], w.dl_Graph[0]);
    ASSERT_EQ(wearing.size(), 16u);
    for (int i = 0; i < 16; ++i)
      EXPECT_TRUE(wearing[i].first - 1 <= WearingBarCentre(i) && WearingBarCentre(i) <= wearing[i].second + 1)
          << i << ": " << wearing[i].first << "-" << wearing[i].second;
    const auto vc = InkSpans(w.lb_bottom[1], w.dl_Graph[1]);
    ASSERT_EQ(vc.size(), 14u);
    for (int k = 0; k < 14; ++k)
      EXPECT_TRUE(vc[k].first - 1 <= VCBarCentre(2 * k + 1) && VCBarCentre(2 * k + 1) <= vc[k].second + 1)
          << 2 * k + 1 << ": " << vc[k].first << "-" << vc[k].second;

    // Every setting at position 2: the scale grows to "100", its bar ends level with that
    // label, with blue box above it up to the average label and the top edge.
    for (auto& program : DataLog().VCCounts) program.fill(0);
    DataLog().VCCounts[0][2] = 10;
    w.DrawVCHistogram();
    fk::processEvents();
    fk::Label* note = w.lblTopNote1[1];
    ASSERT_TRUE(note->isVisible());
    fk::Label* top = w.lbl_Percent[7];
    EXPECT_EQ(top->caption(), "100");
    EXPECT_EQ(w.lbl_Percent[12]->caption(), "   0");
    const QImage shown = w.dl_Graph[1]->grab().toImage();
    const int x = static_cast<int>(VCBarCentre(2));
    int barTop = note->y() + note->height();
    while (barTop < shown.height() && shown.pixel(x, barTop) == qRgb(0, 0, 255)) ++barTop;
    const int labelMiddle = top->mapTo(&w, top->rect().center()).y() - w.dl_Graph[1]->mapTo(&w, QPoint(0, 0)).y();
    EXPECT_GT(barTop, note->y() + note->height());
    EXPECT_LE(std::abs(barTop - labelMiddle), 3) << barTop << " " << labelMiddle;
    const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
    EXPECT_TRUE(fk::grabToPng(&w, dir + "/datalog_viewer_tall_bar.png"));
    EXPECT_TRUE(fk::layoutFaults(&w).isEmpty()) << fk::layoutFaults(&w).join("|").toStdString();
    // The larger pie and the charts' own redraws keep it so.
    w.picPieChart_Click();
    w.dl_Graph_Click(0);
    w.dl_Graph_Click(1);
    EXPECT_TRUE(fk::layoutFaults(&w).isEmpty()) << fk::layoutFaults(&w).join("|").toStdString();
  });
  EXPECT_TRUE(script->messages().isEmpty());
}

TEST_F(DataLogWindow, HiproReadListsTheAidsLogAndAFailedReadShowsOneBox) {
  startHiproWithLog();
  fk::ScopedScript script;
  withViewer([&](frmDatalogging& w) {
    w.cmdGetDatalogging->click();
    EXPECT_EQ(items(w), (QStringList{"Start Up :Time = 600 ( 100.00 hours) :Pgm Pos = 0 :VC Pos = 0",
                                     "VC Event :Time = 605 ( 100.83 hours) :Pgm Pos = 0 :VC Pos = 12",
                                     "PB Event :Time = 610 ( 101.67 hours) :Pgm Pos = 2 :VC Pos = 12"}));
    EXPECT_EQ(w.lblTotalEvents->caption(), "Total Events: 3");
    EXPECT_EQ(w.lblPushButtonEvents->caption(), "PushButton Events: 1");
    EXPECT_TRUE(fk::layoutFaults(&w).isEmpty()) << fk::layoutFaults(&w).join("|").toStdString();

    // A wrong check word, then no reply: one box each, the last parse's tables kept.
    aid_->set_log_check_override(true, 1);
    w.cmdGetDatalogging->click();
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_TRUE(script->messages()[0].startsWith("Get DataLog Error #6\r ")) << script->messages()[0].toStdString();
    EXPECT_EQ(script->records()[0].message.title, "Error");
    EXPECT_EQ(w.lstDataLogging->listCount(), 3);
    EXPECT_EQ(w.lblTotalEvents->caption(), "Total Events: 3");
    aid_->set_log_check_override(false, 0);
    vbus_fault_no_reply(0, 0);
    script->clear();
    w.cmdGetDatalogging->click();
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_TRUE(script->messages()[0].startsWith("Get DataLog Error #")) << script->messages()[0].toStdString();
    EXPECT_EQ(w.lstDataLogging->listCount(), 3);
  });
}

// The log a virtual aid starts with reads as weeks of wear: its clock in hours, its events in
// time order, and only its three deliberately bad records refused.
TEST_F(DataLogWindow, TheVirtualAidsOwnLogReadsAsWear) {
  ownLog_ = false;
  startHiproWithLog();
  const uint32_t clock = aid_->log_word(1), events = aid_->log_word(2);
  withViewer([&](frmDatalogging& w) {
    w.cmdGetDatalogging->click();
    EXPECT_EQ(w.lblTotalHours->caption(), "Total Hours: " + QString::number(static_cast<float>(clock) / 6.0f, 'f', 2));
    EXPECT_EQ(w.lblTotalEvents->caption(), "Total Events: " + QString::number(events - 3));
    EXPECT_GT(DataLog().CountPO, 10);
    EXPECT_GT(DataLog().CountLB, 0);
    int32_t last = 0;
    for (int k = 0; k <= DataLog().LogEventNum; ++k) {
      EXPECT_GE(DataLog().EventTimes[k], last) << k;
      last = DataLog().EventTimes[k];
    }
    EXPECT_LE(last, static_cast<int32_t>(clock));
  });
}

TEST_F(DataLogWindow, AFailedFirstReadAsksTheAidOnce) {
  startHiproWithLog();
  fk::ScopedScript script;
  withViewer([&](frmDatalogging& w) {
    auto framesOfOnePress = [&] {
      vbus_reset_counters();
      w.cmdGetDatalogging->click();
      VbusCounters c{};
      vbus_counters(&c);
      return c.frames;
    };
    aid_->set_log_check_override(true, 1);
    const uint64_t failed = framesOfOnePress();
    EXPECT_EQ(script->messages().size(), 1);
    EXPECT_FALSE(w.DataLogFullSW);
    EXPECT_EQ(w.lstDataLogging->listCount(), 0);
    aid_->set_log_check_override(false, 0);
    EXPECT_EQ(failed, framesOfOnePress());  // the list step did not read again
    EXPECT_EQ(w.lstDataLogging->listCount(), 3);
  });
}

TEST_F(DataLogWindow, ResetAskedFirstThenClearsTheAidsLogAndTheDisplay) {
  startHiproWithLog();
  fk::ScopedScript script;
  withViewer([&](frmDatalogging& w) {
    w.cmdGetDatalogging->click();
    script->answer(fk::MsgAnswer::No);
    w.cmdReset->click();
    EXPECT_EQ(aid_->log_resets(), 0);
    EXPECT_EQ(w.lstDataLogging->listCount(), 3);
    script->answer(fk::MsgAnswer::Yes);
    w.cmdReset->click();
    EXPECT_EQ(script->messages().last(), "All Previous Datalogging info will be lost - Continue Yes/No? ");
    EXPECT_EQ(script->records().back().message.buttons, fk::MsgButtons::YesNo);
    EXPECT_EQ(aid_->log_resets(), 1);
    for (int d = 0; d < aids::Veltra8Aid::kLogWords; ++d) ASSERT_EQ(aid_->log_word(d), 0u) << d;
    EXPECT_FALSE(w.DataLogFullSW);
    EXPECT_EQ(w.lstDataLogging->listCount(), 0);
    EXPECT_EQ(w.lblTotalEvents->caption(), "Total Events: 0");
    EXPECT_EQ(w.lblTotalHours->caption(), "Total Time: 0");
    // An option now reads the (empty) log again.
    w.optPowerOnEvents->setValue(true);
    EXPECT_TRUE(w.DataLogFullSW);
    EXPECT_EQ(w.lstDataLogging->listCount(), 0);
    EXPECT_EQ(w.lblTotalEvents->caption(), "Total Events: 0");
  });
  EXPECT_EQ(script->messages().size(), 2);
}

// ---- Feedback view -----------------------------------------------------------------------------

TEST_F(DataLogWindow, FeedbackViewInSimulationThenAnOptionListsTheEvents) {
  startSimulation();
  State().CircuitType[0] = 70;
  open();
  fk::ScopedScript script;
  withViewer([&](frmDatalogging& w) {
    ASSERT_TRUE(w.cmdGet_FB_Data->isVisible());
    w.cmdGet_FB_Data->click();
    EXPECT_EQ(w.lblTotalEvents->caption(), "10*Log Sum of COEF squared 11.085");
    EXPECT_EQ(w.lblTop[0]->caption(), "FIR Coef");
    EXPECT_EQ(w.lbl_Percent[1]->caption(), "+.7");
    EXPECT_FALSE(w.lblHours[0]->isVisible());
    EXPECT_EQ(w.lstDataLogging->listCount(), 0);  // simulation lists nothing
    EXPECT_EQ(DataLog().LogEventNum, 0);
    w.optPB_Events->setValue(true);  // parses (no read yet) and lists
    EXPECT_TRUE(w.DataLogFullSW);
    EXPECT_GT(w.lstDataLogging->listCount(), 0);
    for (const QString& line : items(w)) EXPECT_TRUE(line.startsWith("PB Event :Time = ")) << line.toStdString();
    // The wearing histogram restores its frame.
    w.dl_Graph_Click(0);
    EXPECT_EQ(w.lblTop[0]->caption(), "Frequency of Wearing Times");
    EXPECT_EQ(w.lbl_Percent[1]->caption(), " 25");
    EXPECT_TRUE(w.lblHours[0]->isVisible());
  });
  EXPECT_TRUE(script->messages().isEmpty());
}

TEST_F(DataLogWindow, TamselOverTheFerrinStandInListsItsCoefficients) {
  ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
  ASSERT_EQ(vbus_attach_test_aid(0, 84, 7), 0);  // an aid of the Ferrin family
  const uint16_t identity[3] = {0x30, static_cast<uint16_t>((2 << 8) | 5), 10};
  vbus_test_aid_set_words(0, identity, 3);
  using faderon::device::DriverId;
  faderon::device::EnsureDriversBound();
  auto call = [](const char* name, auto... args) {
    return faderon::device::Entry<int16_t(decltype(args)...)>(DriverId::Ferrin, name)(args...);
  };
  ASSERT_EQ(call("Ferrin_Set_interface_type", int16_t{0}), 0);
  ASSERT_EQ(call("Ferrin_Initialize"), 0);
  ASSERT_EQ(call("Ferrin_Set_RL_channel", int16_t{0}), 0);
  State().Active_Programmer = 0;
  State().ScreenPlatformCode[0] = 6;
  State().CircuitType[0] = 70;
  fk::ScopedScript script;
  bool ran = false;
  fk::driveNextModal([&](fk::Form& form) {
    auto& w = dynamic_cast<frmDatalogging&>(form);
    ran = true;
    ASSERT_TRUE(w.cmdGet_FB_Data->isVisible());
    w.cmdGet_FB_Data->click();
    // The stand-in's log: a power-on at 600 with its time word, then a VC change at 605.
    const QStringList lines = items(w);
    ASSERT_EQ(lines.size(), 41);
    EXPECT_EQ(lines[0], "Event 0   131672   0.0157");
    EXPECT_EQ(lines[1], "Event 1   600   0.0001");
    EXPECT_EQ(lines[3], "Event 3   0   0.0000");
    EXPECT_TRUE(w.lblTotalEvents->caption().startsWith("10*Log Sum of COEF squared -"));
    EXPECT_TRUE(fk::clippedControls(&w).isEmpty()) << fk::clippedControls(&w).join("|").toStdString();
    EXPECT_TRUE(fk::layoutFaults(&w).isEmpty()) << fk::layoutFaults(&w).join("|").toStdString();
    call("Ferrin_Close");
  });
  ASSERT_TRUE(screenkit::openToolDialog(screenkit::ToolDialog::DataLog, nullptr));
  EXPECT_TRUE(ran);
  EXPECT_TRUE(script->messages().isEmpty());
}

TEST_F(DataLogWindow, FeedbackViewOfAnEmptyLogAndAfterAFailedRead) {
  startHiproWithLog();
  State().CircuitType[0] = 70;
  for (int d = 0; d < aids::Veltra8Aid::kLogWords; ++d) aid_->set_log_word(d, 0);
  fk::ScopedScript script;
  withViewer([&](frmDatalogging& w) {
    w.cmdGet_FB_Data->click();
    EXPECT_EQ(w.lstDataLogging->listCount(), 42);
    EXPECT_EQ(w.lstDataLogging->list(41), "Error: Call to Log10() function attempting log(0).");
    EXPECT_EQ(w.lblTotalEvents->caption(), "10*Log Sum of COEF squared -50.000");
    // The coefficients lie on the zero line.
    EXPECT_EQ(w.dl_Graph[0]->pixel(300, 110), qRgb(0, 255, 0));
    aid_->set_log_check_override(true, 1);
    w.cmdGet_FB_Data->click();
    EXPECT_EQ(script->messages().size(), 1);
    EXPECT_EQ(w.dl_Graph[0]->pixel(300, 110), qRgb(0, 0, 255));  // cleared, nothing plotted
  });
}

}  // namespace
}  // namespace datalog
