// The ZK1 screen's hidden trimmer selection frame and its "Add 2nd Program" button: quick
// choices of the features on the trimmers, the extra programs and the volume control, kept
// in the buttons' captions and written into the active side's records.
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "formkit/geometry.h"
#include "screenkit/screen_layout.h"
#include "zk1_screen/main_zk1_gui.h"

namespace zk1screen {
namespace {

using faderon::Records;
using faderon::State;

// A button's caption is its only state: the click handlers and display_mappings compare against
// these two texts to tell whether a feature or program is added.
const QString kAdd = QStringLiteral("Add");
const QString kRemove = QStringLiteral("Remove");

}  // namespace

// Must run before display_mappings, TrimSelect_init or the click handlers, since they use the
// button and label pointers it fills in.
void Main_ZK1_GUI::buildTrimSelect() {
  using screenkit::label;
  frmTrimSelect = new fk::Frame(this, "frmTrimSelect", QStringLiteral("Trimmer Selection"));
  fk::place(frmTrimSelect, 120, 4800, 4000, 2900);
  struct Row {
    const char* labelName;
    const char* caption;
    const char* button;
    const char* buttonCaption;
    // Null for rows with no trimmer label; only the first four rows have one, which matches the
    // four entries of mappings.
    const char* mapping;
  } rows[] = {{"LabelHighcut", "High Cut", "cmdAddHighcut", "Add", "lblYellowMapping"},
              {"lblLowcut", "Low Cut", "cmdAddLowcut", "Add", "lblGreenMapping"},
              {"lblFeedback", "Feedback", "cmdAddFB", "Add", "lblWhiteMapping"},
              {"lblMPO", "MPO", "cmdAddMPO", "Add", "lblBlackMapping"},
              {"lblAddP2", "2nd Program", "cmdAddP2", "Add", nullptr},
              {"lblVCOption", "VC Option", "cmdRemoveVC", "Remove VC", nullptr},
              {"lblTelecoil", "Telecoil", "cmdTelecoil", "Add", nullptr}};
  // These three arrays list the member pointers in the same order as rows, so index i fills the
  // fields for row i.
  fk::Label** labels[] = {&LabelHighcut, &lblLowcut, &lblFeedback, &lblMPO, &lblAddP2, &lblVCOption, &lblTelecoil};
  fk::CommandButton** buttons[] = {&cmdAddHighcut, &cmdAddLowcut, &cmdAddFB, &cmdAddMPO,
                                   &cmdAddP2,      &cmdRemoveVC,  &cmdTelecoil};
  fk::Label** mappings[] = {&lblYellowMapping, &lblGreenMapping, &lblWhiteMapping, &lblBlackMapping};
  for (int i = 0; i < 7; ++i) {
    // Rows sit 360 apart from 250, so row 6 starts at 2410 and its button ends at 2740, inside the
    // frame's height of 2900.
    const double y = 250 + 360 * i;
    *labels[i] = label(frmTrimSelect, rows[i].labelName, rows[i].caption, 100, y + 40, 1500, 240);
    auto* b = new fk::CommandButton(frmTrimSelect, rows[i].button, QString::fromLatin1(rows[i].buttonCaption));
    fk::place(b, 1700, y, 1400, 330);
    *buttons[i] = b;
    // "Tx" stays until display_mappings writes a trimmer number or clears it.
    if (rows[i].mapping) *mappings[i] = label(frmTrimSelect, rows[i].mapping, "Tx", 3250, y + 40, 600, 240);
  }
  frmTrimSelect->setVisible(false);
  cmdKesmereAddP2 = new fk::CommandButton(this, "cmdKesmereAddP2", QStringLiteral("Add 2nd Program"));
  fk::place(cmdKesmereAddP2, 120, 7800, 2000, 360);
  cmdKesmereAddP2->setVisible(false);

  // A feature's button toggles its caption; the features are numbered again and shown.
  for (fk::CommandButton* b : {cmdAddHighcut, cmdAddLowcut, cmdAddFB, cmdAddMPO}) {
    // b is captured by value, so each lambda toggles its own button.
    b->onClick = [this, b] {
      b->setCaption(b->caption() == kAdd ? kRemove : kAdd);
      display_mappings();
      display_values();
    };
  }
  cmdAddP2->onClick = [this] { cmdAddP2_Click(); };
  cmdTelecoil->onClick = [this] { cmdTelecoil_Click(); };
  cmdRemoveVC->onClick = [this] { cmdRemoveVC_Click(); };
  cmdKesmereAddP2->onClick = [this] { cmdKesmereAddP2_Click(); };
}

// Numbers the chosen features in the fixed order high cut, low cut, feedback, MPO and writes each
// number into its map word; an unchosen feature gets 0 and an empty label. Example with programs
// set: high cut and MPO chosen gives high cut T1; next becomes 2 and is moved to 3, so MPO gets T3
// and next is 4.
void Main_ZK1_GUI::display_mappings() {
  zk::ZK_Config& c = Records().ZK1Config[side()];
  fk::CommandButton* six[] = {cmdAddHighcut, cmdAddLowcut, cmdAddFB, cmdAddMPO, cmdAddP2, cmdTelecoil};
  // Every button is enabled again first, so a button disabled by an earlier call comes back once a
  // trimmer is free.
  for (fk::CommandButton* b : six) b->setEnabled(true);
  struct Feature {
    fk::CommandButton* button;
    fk::Label* mapping;
    int16_t* word;
  } features[] = {{cmdAddHighcut, lblYellowMapping, &c.LPF_MAP},
                  {cmdAddLowcut, lblGreenMapping, &c.HPFC_MAP},
                  {cmdAddFB, lblWhiteMapping, &c.FBN_MAP},
                  {cmdAddMPO, lblBlackMapping, &c.MPO_MAP}};
  int16_t next = 1;
  for (int i = 0; i < 4; ++i) {
    Feature& f = features[i];
    if (f.button->caption() == kRemove) {
      f.mapping->setCaption(QStringLiteral("T%1").arg(next));
      *f.word = next;
      ++next;
    } else {
      f.mapping->setCaption(QString());
      *f.word = 0;
    }
    // Trimmer 2 carries no feature while the side has more than one program.
    if (i < 3 && c.number_of_programs > 0 && next == 2) next = 3;
  }
  // When next is 4 all trimmers are taken, so every button still showing "Add", the program and
  // telecoil buttons included, is greyed out.
  if (next == 4)
    for (fk::CommandButton* b : six)
      if (b->caption() == kAdd) b->setEnabled(false);
}

// Resets only the four feature buttons and their labels; the map words keep their values until
// display_mappings next runs.
void Main_ZK1_GUI::TrimSelect_init() {
  for (fk::CommandButton* b : {cmdAddHighcut, cmdAddLowcut, cmdAddFB, cmdAddMPO}) b->setCaption(kAdd);
  for (fk::Label* l : {lblYellowMapping, lblGreenMapping, lblWhiteMapping, lblBlackMapping}) l->setCaption(QString());
}

// The second microphone program (input 3) and the telecoil program (input 2): with both,
// program 2 is the microphone's and program 3 the telecoil's.
void Main_ZK1_GUI::cmdAddP2_Click() {
  // number_of_programs counts the programs after the first: 0 with neither extra program, 1 with
  // one, 2 with both. It must be set before display_mappings, which reads it.
  const int e = side();
  zk::ZK_Config& c = Records().ZK1Config[e];
  zk::ZK_Params& p = Records().ZK1Params[e];
  const bool telecoil = cmdTelecoil->caption() == kRemove;
  if (cmdAddP2->caption() == kAdd) {
    cmdAddP2->setCaption(kRemove);
    c.number_of_programs = telecoil ? 2 : 1;
    p.input_mux[1] = 3;
    if (telecoil) p.input_mux[2] = 2;
  } else {
    cmdAddP2->setCaption(kAdd);
    c.number_of_programs = telecoil ? 1 : 0;
    // Removing the microphone program moves the telecoil input from program 3 down to program 2.
    // Without a telecoil, input_mux[1] is left as it was and only the count drops.
    if (telecoil) p.input_mux[1] = 2;
  }
  display_mappings();
  display_values();
}

void Main_ZK1_GUI::cmdTelecoil_Click() {
  const int e = side();
  zk::ZK_Config& c = Records().ZK1Config[e];
  zk::ZK_Params& p = Records().ZK1Params[e];
  // The mirror of cmdAddP2_Click: the microphone always takes program 2 when present, so a
  // telecoil added beside it goes to program 3.
  const bool second = cmdAddP2->caption() == kRemove;
  if (cmdTelecoil->caption() == kAdd) {
    cmdTelecoil->setCaption(kRemove);
    c.number_of_programs = second ? 2 : 1;
    if (second) {
      p.input_mux[1] = 3;
      p.input_mux[2] = 2;
    } else {
      p.input_mux[1] = 2;
    }
  } else {
    cmdTelecoil->setCaption(kAdd);
    c.number_of_programs = second ? 1 : 0;
    // Removing the telecoil puts the microphone back into input_mux[1], in case it was not already
    // there.
    if (second) p.input_mux[1] = 3;
  }
  display_mappings();
  display_values();
}

void Main_ZK1_GUI::cmdRemoveVC_Click() {
  zk::ZK_Config& c = Records().ZK1Config[side()];
  // The caption decides the direction, not VC_MAP, so a VC_MAP of 2 from elsewhere still goes to 0
  // on the first click. Trimmer numbering does not depend on the volume control, so
  // display_mappings is not called.
  if (cmdRemoveVC->caption() == QLatin1String("Remove VC")) {
    cmdRemoveVC->setCaption(QStringLiteral("Add VC"));
    c.VC_MAP = 0;
  } else {
    cmdRemoveVC->setCaption(QStringLiteral("Remove VC"));
    c.VC_MAP = 1;
  }
  display_values();
}

// Changes only the program count: it sets no input_mux entry and leaves the trimmer numbering
// alone.
void Main_ZK1_GUI::cmdKesmereAddP2_Click() {
  zk::ZK_Config& c = Records().ZK1Config[side()];
  if (cmdKesmereAddP2->caption() == QLatin1String("Add 2nd Program")) {
    cmdKesmereAddP2->setCaption(QStringLiteral("Remove 2nd Program"));
    c.number_of_programs = 1;
  } else {
    cmdKesmereAddP2->setCaption(QStringLiteral("Add 2nd Program"));
    c.number_of_programs = 0;
  }
  display_values();
}

}  // namespace zk1screen
