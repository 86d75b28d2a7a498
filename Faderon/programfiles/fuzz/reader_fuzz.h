// The program-file reader fuzz target's input and what one input did.
//
// An input is two bytes and a file. The first byte chooses the reader: 'a' ZK1, 'b' ZK2, 'c' ZK3,
// 'd' Brisko, 'e' Quorl, 'f' Kelvade 150, 'g' QuorlNR, 'h' QuorlNR 2.0, 'i' QuorlDP8,
// 'j' Veltra8, 'k' Ferrin, 'l' Kelvade450, 'm' Veltra4, 'n' Veltra6 (any byte counts, modulo
// fourteen). The second byte's bits are the options: 1 read calibration, 2 the Veltra6
// High/Low view, 4 OrigPgmFormat, 8 the right side, 16 value limits off. So "a@" reads a
// ZK1 file with every limit checked, "nR" a Veltra6 High/Low file without them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pgmfuzz {

inline constexpr int kReaderCount = 14;
extern const char* const kReaderNames[kReaderCount];

struct Outcome {
  int reader = -1;    // the reader the input went to; -1: too short
  bool read = false;  // the file was read in full (and read back the same after saving)
};

Outcome RunInput(const uint8_t* data, size_t size);

// Writes the seed corpus into folder: for every reader files written from in-range records,
// read with the limits checked, and every fixture of fixtures (the key-table files, whose
// values lie outside the limits) with the limits off. False when a file cannot be written.
bool WriteSeeds(const std::string& folder, const std::string& fixtures);

}  // namespace pgmfuzz
