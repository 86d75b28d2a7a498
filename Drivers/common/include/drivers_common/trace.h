// The driver trace writer: appends text to a log file whose name (and optionally folder) the
// driver sets. Without a name nothing is written to a file. Each call opens and closes the
// file, so every line is on disk at once.
#pragma once
#include <cstdint>

namespace dcommon {

// The debug channel: texts go to standard error as they are, only when FADERON_DRIVER_TRACE
// is set to a value other than "" and "0".
bool debug_channel_enabled();
void debug_channel(const char* text);

// Name and folder of up to 255 characters: 0, or -1 (unchanged) when longer.
int set_log_file_name(const char* name);
int set_log_folder(const char* folder);

// Timed form: "[YYYYmmdd HH:MM:SS.mmm] text" (local time), no line end added.
// 0; -5 without a file name; -1 when the file cannot be opened.
int write_log_line(const char* text);
// printf-style: formats into 512 characters (longer texts are cut), echoes the text on the
// debug channel, then appends it as write_log_line does.
int write_log_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Untimed form: the text as it is.
int write_log_plain(const char* text);
int write_log_plain_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Trace dumps: the title and a line per byte ("word %d: 0x%02X (%d) (b %s)\n" with the byte's
// bit order reversed), and the first five payload words of a frame bit array.
void dump_words(const char* title, const uint8_t* bytes, int count);
void dump_frame_words(const char* title, const uint8_t* frame_bits);

}  // namespace dcommon
