// frm_Veltra6_MDA: the modal editor of the active side's manufacturer data area (header,
// 94 free words, pass code), opened by a configuration dialog over a platform's MdaHost.
//
// The boxes are checked as a whole before anything is stored: text that is not a number, a
// number beyond 32 bits, a reserve value outside 0 to 0xFFFF, or a header value or pass code
// beyond its field's width is refused with that box's message, and the record is left as it
// was (nothing is stored, sent or changed).
#pragma once

#include "screenkit/mda/mda_host.h"

#include <formkit/formkit.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace screenkit::mda {

class frm_Veltra6_MDA : public fk::Form {
 public:
  explicit frm_Veltra6_MDA(std::unique_ptr<MdaHost> host);
  ~frm_Veltra6_MDA() override;

  // From the form.
  fk::CheckBox* ckUseHex;
  fk::Label* lblPassCodeWarning;
  fk::CommandButton* cmdChangePassCode;
  fk::CommandButton* cmdReadMDA;
  fk::CommandButton* cmdLoadMDA;
  fk::CommandButton* cmdLockMDA;
  fk::CommandButton* CmdExit;

  // Made when the dialog loads (build_mda_controls).
  fk::Label* PlatformIDLabel = nullptr;
  fk::TextBox* PlatformIDTB = nullptr;
  fk::Label* LayoutVersionLabel = nullptr;
  fk::TextBox* LayoutVersionTB = nullptr;
  fk::Label* ManfIDLabel = nullptr;
  fk::TextBox* ManfIDTB = nullptr;
  fk::Label* ModelIDLabel = nullptr;
  fk::TextBox* ModelIDTB = nullptr;
  fk::Label* AlgVer_Label = nullptr;
  fk::TextBox* AlgVer_TB = nullptr;
  fk::Label* PassCodeLabel = nullptr;
  fk::TextBox* PassCodeTB = nullptr;
  fk::ControlArray<fk::TextBox> MDA;           // 0 to 93
  fk::ControlArray<fk::Label> MDA_RowLabel;    // 0 to 9

  bool HexMode = true;

  void show_mda();
  // Checks the header and every box, then stores them into the record; false (after the
  // failing box's message) when a box is refused, the record untouched.
  bool store_mda_boxes();
  // Hands the record to the driver; its result (a failure shown).
  int16_t send_mda();

  void ckUseHex_Click();
  void cmdReadMDA_Click();
  void cmdLoadMDA_Click();
  void cmdLockMDA_Click();
  void cmdChangePassCode_Click();
  void CmdExit_Click();

 protected:
  void onLoad() override;

 private:
  void build_mda_controls();
  void show_hex_caption();
  // The pass code typed in PassCodeTB or given in an input box, checked against the host's
  // range; nullopt after the message.
  std::optional<int32_t> passCodeOf(const QString& text) const;
  // Asks for a pass code; nullopt when cancelled, left empty or refused.
  std::optional<int32_t> askPassCode(const QString& which) const;
  QString passCodePrompt(const QString& which) const;

  std::unique_ptr<MdaHost> host_;
};

// Opens the editor modal over owner for the active side; does nothing when no host serves the
// side's platform.
void ShowMdaEditor(fk::Form* owner);

// The caption of ckUseHex in either base.
QString UseHexCaption(bool hex);

}  // namespace screenkit::mda
