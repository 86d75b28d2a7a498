// frmSelection: the amplifier-selection window, Faderon's hub. The user chooses the
// programming interface, detects the aids (or chooses a circuit in simulation) and opens the
// fitting screen of the active side's platform.
#pragma once

#include <formkit/formkit.h>

#include <cstdint>

namespace faderon {

// Colours of the circuit options.
inline constexpr fk::VbColor kOptionPlain = fk::syscolor::ButtonText;
inline constexpr fk::VbColor kOptionSimulated = 0x0000C000;
inline constexpr fk::VbColor kOptionDetectedLeft = 0x00C00000;
inline constexpr fk::VbColor kOptionDetectedRight = 0x000000FF;

class frmSelection : public fk::Form {
 public:
  frmSelection();

  fk::Toolbar* Toolbar1;
  fk::ControlArray<fk::Label> picRL;
  fk::Label* lblLeftVersion;
  fk::Label* lblRightVersion;
  fk::Frame* FraSelection;
  fk::ControlArray<fk::OptionButton> optCircuitSelection;
  fk::CommandButton* cmdDetect;
  fk::Frame* frmManufactureSelection;
  fk::ComboBox* cbManf;
  fk::Frame* fraInterfaceChannel;
  fk::ControlArray<fk::OptionButton> Option1;
  fk::MenuItem* mnuPI;
  fk::ControlArray<fk::MenuItem> mnuprogrammer;
  fk::MenuItem* mnuTools;
  fk::MenuItem* mnuVoicePrompts;
  fk::MenuItem* mnuLaunchReceiverSelector;
  fk::MenuItem* mnuLaunchMicSelector;
  fk::MenuItem* mnuPreferences;

  // Event handlers.
  void Toolbar1_ButtonClick(const QString& key);
  void cmdDetect_Click();
  void optCircuitSelection_MouseUp(int16_t index);
  void mnuprogrammer_Click(int index);
  void cbManf_Click();
  void Option1_Click(int index);
  void mnuPreferences_Click();
  void mnuVoicePrompts_Click();
  void mnuLaunchMicSelector_Click();
  void mnuLaunchReceiverSelector_Click();

  // Procedures.
  // Hands the chosen interface to the drivers and opens them, with the window shown.
  void OpenInterface();
  void CheckAndDetect();
  void DetectBothSides();
  void ShowDetectResult();
  void LayoutCircuitOptions();
  void SelectSimulatedCircuit(int16_t index);

  // The menu item that stands for an interface number (item 4 for 2 and any unknown number).
  static int MenuItemOfInterface(int32_t programmer);
  // The interface number of a menu item (0 for an unknown item).
  static int32_t InterfaceOfMenuItem(int index);
  // The name of a manufacturer number in cbManf.
  static QString ManufacturerName(int number);
  static constexpr int kManufacturerCount = 257;  // numbers 0..256

 protected:
  void onLoad() override;
  void onActivate() override;
  void onUnload(bool& cancel) override;

 private:
  void SetOptionColour(int index, fk::VbColor c);
  void ClearOptions();
  void ShowSimulationSides();
  void RunSelectorProgram(const char* program);
};

// The one instance of the window (made afresh after it was unloaded).
frmSelection* SelectionWindow();
// Whether the instance exists and is loaded (no instance is made).
bool SelectionWindowLoaded();

}  // namespace faderon
