// Readers and writers of the program files (*.pgm) of every platform that Faderon fits.
//
// Each works on the active side's records (faderon::State().ActiveEar, faderon::Records())
// and is given the full path that the screen's file dialog chose. They report through OK
// message boxes (faderon::ShowOkMessage) and return whether the file was read or written in
// full. A reader that stops changes no record; readers that hand the records to a driver
// do so before taking them into Faderon's records, so values that the driver refuses are
// reported and not taken. Microphone spacing and calibration stay with the aid: a reader takes
// them from a file only when asked to (readCalibration), the ZK and Brisko readers never.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace programfiles {

// Whether the readers check values against the platforms' limits (on by default). Tests of the
// key tables, whose files hold a pattern of values outside every limit, turn it off.
void SetValueLimitsChecked(bool checked);

enum class PgmResult : uint8_t {
  Done,            // read (or written) in full
  HeaderMismatch,  // not a file of this platform (or, Veltra6, of this view)
  Failed,          // a run-time error or a refusal was reported
};

// ZK1, ZK2, ZK3.
PgmResult ReadPgm_ZK1(const std::string& path);
PgmResult ReadPgm_ZK2(const std::string& path);
PgmResult ReadPgm_ZK3(const std::string& path);
PgmResult WritePgm_ZK1(const std::string& path);
PgmResult WritePgm_ZK2(const std::string& path);
PgmResult WritePgm_ZK3(const std::string& path);

// Brisko.
PgmResult ReadPgm_Brisko(const std::string& path);
PgmResult WritePgm_Brisko(const std::string& path);

// Quorl and Kelvade 150.
PgmResult ReadPgm_Quorl(const std::string& path);
PgmResult ReadPgm_Kelvade(const std::string& path);
PgmResult WritePgm_Quorl(const std::string& path);
PgmResult WritePgm_Kelvade(const std::string& path);

// QuorlNR (firmware major below 2), QuorlNR 2.0 (2 or more), QuorlDP8.
PgmResult ReadPgm_QuorlNR(const std::string& path);
PgmResult ReadPgm_QuorlNR2(const std::string& path);
PgmResult ReadPgm_QuorlDP8(const std::string& path);
PgmResult WritePgm_QuorlNR(const std::string& path);
PgmResult WritePgm_QuorlNR2(const std::string& path);
PgmResult WritePgm_QuorlDP8(const std::string& path);

// Veltra8. readCalibration non-zero also takes Cal_Input, Mic_Cal and Dir_Spacing.
PgmResult ReadPgm_Veltra8(const std::string& path, int16_t readCalibration = 0);
PgmResult WritePgm_Veltra8(const std::string& path);

// Ferrin and Tamsel: the writer's style follows the OrigPgmFormat setting; the reader reads
// both styles.
PgmResult ReadPgm_Ferrin(const std::string& path, int16_t readCalibration = 0);
PgmResult WritePgm_Ferrin(const std::string& path);
PgmResult WritePgm_FerrinOrig(const std::string& path);
PgmResult WritePgm_FerrinNew(const std::string& path);

// Kelvade450: fills the records only. readCalibration non-zero also takes Dir_Spacing,
// Cal_Input and Mic_Cal.
PgmResult ReadPgm_Klvd450(const std::string& path, int16_t readCalibration = 0);
PgmResult WritePgm_Klvd450(const std::string& path);

// ZK1, ZK2, ZK3 (platforms 1 to 3), Ferrin (6) and Kelvade450 (11) aids can hold values their
// screens cannot show: after a read, every value of the side's records (0 left, 1 right) that
// the platform's program file could not hold (or, Kelvade450, its trimmer dialog show) is
// brought to the nearer end of its range. `named`: each one in words, one a line (empty when
// none was, and for the other platforms, whose drivers keep what they read in range);
// `loadDue`: one of them is a setting a load writes (not Kelvade450's trimmer positions, nor a
// key of `aidKept`, which the aid keeps itself).
struct FileLimitCut {
  std::string named;
  bool loadDue = false;
};
FileLimitCut CutToFileLimits(int16_t platform, int16_t side, std::span<const char* const> aidKept = {});
// One value a read took corrected, in the words of CutToFileLimits: "key" = value, where low to
// high is allowed: read as readAs.
std::string ReadCorrectedWords(const char* key, int32_t value, int32_t low, int32_t high, int32_t readAs);

// Veltra4: fills the records only.
PgmResult ReadPgm_Veltra4(const std::string& path, int16_t readCalibration = 0);
PgmResult WritePgm_Veltra4(const std::string& path);

// Veltra6: fills the records of the view that useHighLowParadigm selects. style: 1 Classic,
// 2 High/Low; the version follows OrigPgmFormat (true: version 1).
PgmResult ReadPgm_Veltra6(const std::string& path, int16_t readCalibration = 0);
PgmResult WritePgm_Veltra6(const std::string& path, int16_t style);
PgmResult WritePgm_Veltra6V1(const std::string& path, int16_t style);
PgmResult WritePgm_Veltra6V2(const std::string& path, int16_t style);

}  // namespace programfiles
