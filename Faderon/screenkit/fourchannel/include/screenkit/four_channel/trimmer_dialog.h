// The trimmer control mapping dialog ("Trimmer Control Mapping"): a grid of trimmers (columns)
// by parameters (rows: High Cut, Low Cut, Compression Threshold, AGC-O Threshold (MPO)) plus a
// "Not Assigned" row, and the rotation of each trimmer. An assignment goes into the active
// side's configuration record at the click, the directions at "Close Window". The screen
// mirrors the mapping: an assigned trimmer's position picture and label are shown, and its
// parameter's fader takes the trimmer's colour and is disabled.
//
// One dialog serves every platform; a TrimmerVariant row gives what differs (trimmers offered,
// width, record words, when fader values are set, the simulation rule). The click rules and the
// decode are the kit's trimmer mapping model; the dialog draws it on its grid and its screen.
#pragma once

#include "formkit/canvas.h"
#include "formkit/color.h"
#include "formkit/controls.h"
#include "formkit/fader.h"
#include "formkit/form.h"
#include "screenkit/trimmer_map_model.h"
#include "screenkit/trimmer_pictures.h"

#include <array>
#include <cstdint>
#include <functional>

namespace screenkit {

// Parameter numbers: the row's number in cell indexes (100 x trimmer + parameter) and in the
// tag of the screen's trimmer picture.
inline constexpr int kTrimHighCut = 0;
inline constexpr int kTrimLowCut = 1;
inline constexpr int kTrimThreshold = 6;
inline constexpr int kTrimMpo = 14;
// The rows in grid order, and the screen faders given in this order.
inline constexpr std::array<int, 4> kTrimParams = {kTrimHighCut, kTrimLowCut, kTrimThreshold, kTrimMpo};
int trimRow(int param);  // 0 to 3; -1 for another number


// The record words of the active side; null where the record has none (or while the record
// is not the dialog's, e.g. another platform on the side).
struct TrimmerWords {
  std::array<int16_t*, 4> map{};  // by row: the trimmer (0 none) of each parameter
  std::array<int16_t*, 5> dir{};  // trimmer 1 to 4: 0 forward, 1 reverse
  std::array<int16_t*, 5> pos{};  // trimmer 1 to 4: position 0 to 6
  // Position words hold twice the position (halves go to the even neighbour).
  bool halvedPositions = false;
  // Further position words that an assignment to trimmer t zeroes with its own (t 1 to 4).
  std::array<int16_t*, 5> alsoZeroed{};
  // A second record whose map words follow every fader release and assignment (by row).
  std::array<int16_t*, 4> mirrorMap{};
  // A trimmer whose column the activation hides (0: every offered column shown).
  int hiddenColumn = 0;
};

struct TrimmerVariant {
  const char* formName;
  int columns;              // trimmers on the grid (hidden ones included)
  int offered;              // trimmers shown and kept in the record: 1 to offered
  double width;             // twips, set at activation
  double lineEndPixels;     // where the separator lines end
  bool thresholdRow;        // the Compression Threshold row is offered
  bool thresholdInverted;   // its fader shows 6 - position
  bool fadersOnRequest;     // the decode sets fader values only when asked
  bool simulationEnables;   // in simulation mapped faders stay enabled
  bool loadWithScreen;      // loaded (hidden) when the screen loads; else at first use
  TrimmerWords (*words)();  // the active side's words
  bool closeAlwaysRefreshes = false;  // "Close Window" redisplays whatever LastResult holds
};

// Kelvade450: T1 to T3 (T4 and its column hidden), no Compression Threshold row (the record
// has no word for it), words only while the side's screen platform code is 11.
const TrimmerVariant& Klvd450Trimmers();
// Veltra4: T1, T2; the Compression Threshold in MAP_TK; in simulation the faders stay movable.
const TrimmerVariant& Veltra4Trimmers();

// The process-wide trimmer values every trimmer dialog shares (entries 1 to 4).
struct TrimmerValues {
  std::array<int16_t, 5> TrimmerPositions{};
  std::array<int16_t, 5> TrimmerDirections{};
  fk::VbColor TrimmerColour = 0;
};
TrimmerValues& Trimmers();

// What the dialog drives on its screen.
struct TrimmerScreen {
  fk::Form* form = nullptr;
  std::array<fk::Fader*, 4> faders{};  // by row: High Cut, Low Cut, Compression Threshold, MPO
  const fk::ControlArray<fk::Canvas>* pictures = nullptr;  // trimmer 1 to 4
  const fk::ControlArray<fk::Label>* labels = nullptr;     // LblTrim 1 to 4
  // The dialog's grid holds the side's mapping (the screen clears it when it loads).
  bool* gridReady = nullptr;
  std::function<void()> display_values;
  // Shows trimmer t's picture for a position (0 to 6).
  std::function<void(int trimmer, int position)> showPicture;
};

class FrmTrimmer : public fk::Form {
 public:
  FrmTrimmer(const TrimmerVariant& variant, TrimmerScreen screen);

  fk::ControlArray<fk::Label> HeaderLabel;         // Label1 to Label4: "T1" to "T4"
  fk::Label* LblTrimNotActive;
  fk::ControlArray<fk::Canvas> PictTrimNotActive;  // trimmer
  fk::ControlArray<fk::Label> LblParameter;        // 1, 2, 6, 14
  fk::ControlArray<fk::Canvas> PictTrimMap;        // 100 x trimmer + parameter
  std::array<fk::ControlArray<fk::OptionButton>, 5> RadioTdir;  // trimmer 1 to 4: 0 forward, 1 reverse
  fk::ControlArray<fk::LineShape> Line;            // 1 to 3
  fk::CommandButton* CmdCloseWindow;

  // Rebuilds grid and screen from the record (updateFaders: set the mapped faders' values;
  // platforms that set them always ignore it).
  void decode_trimmer_condition(bool updateFaders = true);
  void PictTrimMap_Click(int cell);
  void PictTrimNotActive_Click(int trimmer);
  void CmdCloseWindow_Click();

  // A cell is marked ("C").
  bool marked(int cell) const;
  bool unassignedMarked(int trimmer) const;
  const TrimmerVariant& variant() const { return variant_; }

 protected:
  void onLoad() override;
  void onActivate() override;
  // The window has no close box: only "Close Window" hides it, and its screen unloads it.
  void onQueryUnload(bool& cancel, fk::UnloadMode mode) override { cancel = mode == fk::UnloadMode::ControlMenu; }

 private:
  void buildControls();
  // Every cell drawn as the model says: a dot of the trimmer's mark colour when marked.
  void draw_trimmer_marks();
  void drawColumn(int trimmer);
  // The model's view of the active side's words.
  TrimMapWords mapWords() const;
  // The trimmer each row's fader belongs to in the model.
  std::array<int, 4> faderTrimmers() const;
  // The faders that were the trimmer's before a click and are no more: face colour, enabled.
  void releaseFaders(const std::array<int, 4>& before, int trimmer);

  const TrimmerVariant& variant_;
  TrimmerScreen screen_;
  TrimmerMapModel model_;
};

}  // namespace screenkit
