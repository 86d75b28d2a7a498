#include "screenkit/transducers/table_file.h"

#include "formkit/safe_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace screenkit::transducers {

namespace {

class ItemReader {
 public:
  explicit ItemReader(std::string_view text) : s_(text) {
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // byte-order mark
  }

  // The next item; false at the end of the text (no item left). A number also ends at a
  // blank; a title only at a comma or the line end.
  bool next(std::string& item, int& line, bool number = false) {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    if (pos_ >= s_.size()) return false;
    line = line_;
    item.clear();
    if (s_[pos_] == '"') {
      size_t close = s_.find('"', pos_ + 1);
      if (close == std::string_view::npos) close = s_.size();
      item.assign(s_.substr(pos_ + 1, close - pos_ - 1));
      for (char c : item)
        if (c == '\n') ++line_;
      pos_ = close < s_.size() ? close + 1 : close;
      while (pos_ < s_.size() && s_[pos_] != ',' && !isLineEnd(s_[pos_])) ++pos_;
    } else {
      size_t start = pos_;
      while (pos_ < s_.size() && s_[pos_] != ',' && !isLineEnd(s_[pos_]) &&
             !(number && (s_[pos_] == ' ' || s_[pos_] == '\t')))
        ++pos_;
      item.assign(s_.substr(start, pos_ - start));
      while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
      while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    }
    endItem();
    return true;
  }

 private:
  static bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

  void skipLineEnd() {
    if (pos_ < s_.size() && s_[pos_] == '\r') ++pos_;
    if (pos_ < s_.size() && s_[pos_] == '\n') ++pos_;
    ++line_;
  }

  void endItem() {
    if (pos_ >= s_.size()) return;
    if (s_[pos_] == ',') {
      ++pos_;
      size_t p = pos_;
      while (p < s_.size() && (s_[p] == ' ' || s_[p] == '\t')) ++p;
      if (p < s_.size() && isLineEnd(s_[p])) {
        pos_ = p;
        skipLineEnd();
      }
    } else if (isLineEnd(s_[pos_])) {
      skipLineEnd();
    }
    // Otherwise a blank ended the item and the next one follows on the line.
  }

  std::string_view s_;
  size_t pos_ = 0;
  int line_ = 1;
};

bool parseNumber(const std::string& item, float& out) {
  if (item.empty()) return false;
  const char* b = item.data();
  const char* e = b + item.size();
  if (*b == '+') ++b;
  if (b == e) return false;
  auto [ptr, ec] = std::from_chars(b, e, out, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) return false;
  return ec == std::errc() && ptr == e && std::isfinite(out);
}

// An item as a message may quote it: its printable characters only (a binary file's bytes
// would garble the message box), at most 40 of them.
std::string printableText(const std::string& item) {
  std::string out;
  for (const char ch : item)
    if (static_cast<unsigned char>(ch) >= 0x20 && static_cast<unsigned char>(ch) < 0x7f) out += ch;
  if (out.size() > 40) out = out.substr(0, 40) + "...";
  return out;
}

}  // namespace

TableResult parseTable(std::string_view text) {
  TableResult r;
  ItemReader reader(text);
  std::string item;
  int line = 1;
  if (!reader.next(item, line)) {
    r.errorNumber = kErrShortTable;
    r.errorText = "the file is empty";
    return r;
  }
  r.table.title = item;
  for (int i = 0; i < kTablePoints; ++i) {
    if (!reader.next(item, line, true)) {
      r.errorNumber = kErrShortTable;
      r.errorText = "the table ends after " + std::to_string(i) + " of " + std::to_string(kTablePoints) + " numbers";
      return r;
    }
    if (!parseNumber(item, r.table.values[static_cast<size_t>(i)])) {
      r.errorNumber = kErrNotANumber;
      const std::string shown = printableText(item);
      r.errorText = "number " + std::to_string(i + 1) + " (line " + std::to_string(line) + ") " +
                    (item.empty()    ? std::string("is empty")
                     : shown.empty() ? std::string("is not a number")
                                     : "\"" + shown + "\" is not a number");
      return r;
    }
  }
  r.ok = true;
  return r;
}

TableResult readTableFile(const std::string& path) {
  TableResult r;
  // Tables are small; a FIFO or device is never waited on.
  std::string text;
  if (const int e = formkit::ReadRegularFile(path, text, 1 << 20)) {
    r.errorNumber = e == formkit::kNotRegularFile ? EINVAL : e == formkit::kFileTooLarge ? EFBIG : e;
    r.errorText = formkit::FileErrorText(e);
    return r;
  }
  return parseTable(text);
}

}  // namespace screenkit::transducers
