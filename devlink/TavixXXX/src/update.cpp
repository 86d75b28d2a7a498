// Replacing the box's application through its boot loader.
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "link.h"

namespace tavix {
namespace {

// All boot loader commands use this class, with the sub-command in the command byte.
constexpr uint8_t kBoot = 'f';
constexpr uint8_t kErase = 'E', kWrite = 'W', kReadFlash = 'R', kReadEE = 'r', kWriteEE = 'w',
                  kRunApp = 'A';
constexpr uint32_t kValid = 0xDEADBEEF;
// 9728 / 256 = 38 pages, each erased, written and read back once per update attempt.
constexpr size_t kImageSize = 9728, kPage = 256, kPages = kImageSize / kPage,
                 kVersionOffset = 136;

// The image file: $FADERON_TAVIX_FIRMWARE, else "tavix301.img" beside this library.
std::string image_path() {
  // A non-empty environment value wins. Otherwise the image is looked for in the directory of the
  // file dladdr reports for this code, and failing that, by the bare name.
  if (const char* e = std::getenv("FADERON_TAVIX_FIRMWARE"); e && *e) return e;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&image_path), &info) && info.dli_fname) {
    std::string lib = info.dli_fname;
    size_t slash = lib.rfind('/');
    return (slash == std::string::npos ? std::string() : lib.substr(0, slash + 1)) +
           "tavix301.img";
  }
  return "tavix301.img";
}

// Loads the image; empty when there is none fit to send.
std::vector<uint8_t> load_image() {
  const std::string path = image_path();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    trace_text("No application image (%s): update skipped", path.c_str());
    return {};
  }
  // Reads the whole file; any size other than kImageSize is refused below.
  std::vector<uint8_t> img((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (img.size() != kImageSize) {
    trace_text("Application image %s is %d bytes, not %d: update skipped", path.c_str(),
               static_cast<int>(img.size()), static_cast<int>(kImageSize));
    return {};
  }
  // The version word goes into the header: a word that reads as a header never written
  // (0xFFFF, 0xFFFFFFFF) or as no version (0; erased or cleared flash) is no application.
  const uint32_t version = get32(img.data() + kVersionOffset);
  if (version == 0 || version == 0xFFFFu || version == 0xFFFFFFFFu) {
    trace_text("Application image %s is not a valid application (version 0x%08X): update skipped",
               path.c_str(), static_cast<unsigned>(version));
    return {};
  }
  return img;
}

// Reads the 16-byte header from EEPROM address 0 through the boot loader.
int read_header(uint8_t* hdr) {
  std::vector<uint8_t> req, out;
  put16(req, 0);
  put16(req, 16);
  int r = exchange(kBoot, kReadEE, req, out, 16);
  if (r == noError) std::memcpy(hdr, out.data(), 16);
  return r;
}

// Writes the first len header bytes at address 0. The update uses 4 to clear only the marker and
// 16 for the full header.
int write_header(const uint8_t* hdr, unsigned len) {
  std::vector<uint8_t> req, out;
  req.reserve(4 + len);
  put16(req, 0);
  put16(req, len);
  req.insert(req.end(), hdr, hdr + len);
  return exchange(kBoot, kWriteEE, req, out, 0);
}

void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

int boot_update_app_flash() {
  trace_enter("bootUpdateAppFlash");
  auto done = [](int r) { return trace_exit("bootUpdateAppFlash", r); };
  uint8_t hdr[16];
  if (read_header(hdr) != noError) {
    trace_text("Could not read EEPROM");
    return done(errTavixReload);
  }
  const std::vector<uint8_t> img = load_image();
  // No usable image: noError, so Tavix_Init goes on to boot_run_app.
  if (img.empty()) return done(noError);
  const uint32_t image_version = get32(img.data() + kVersionOffset);
  const uint32_t marker = get32(hdr), version = get32(hdr + 12);
  bool update = false;
  // Both checks run, so both reasons are traced. The version comparison is unsigned.
  if (marker != kValid) {
    trace_text("Flash not flagged as valid");
    update = true;
  }
  if (version == 0xFFFFFFFFu) {
    trace_text("EEPROM never written");
    update = true;
  } else if (version < image_version) {
    trace_text("Flash has old version");
    update = true;
  }
  if (!update) {
    trace_text("Not updating flash");
    return done(noError);
  }

  trace_text("Updating application code...");
  // The marker is cleared before any page is erased. If the update stops part way, boot_run_app
  // refuses to start what is in flash. The other 12 header bytes stay in hdr as read and are
  // written back at the end.
  put32(hdr, 0);
  if (write_header(hdr, 4) != noError) {
    trace_text("Could not write EEPROM");
    return done(errTavixReload);
  }
  for (size_t p = 0; p < kPages; ++p) {
    std::vector<uint8_t> req, out;
    put16(req, static_cast<unsigned>(p * kPage));
    if (exchange(kBoot, kErase, req, out, 0) != noError) {
      trace_text("Could not erase flash");
      return done(errTavixReload);
    }
    // The write request reuses the erase request, so it holds the page address followed by that
    // page's 256 bytes.
    req.insert(req.end(), img.begin() + p * kPage, img.begin() + (p + 1) * kPage);
    if (exchange(kBoot, kWrite, req, out, 0) != noError) {
      trace_text("Could not write flash");
      return done(errTavixReload);
    }
  }
  // Verification starts only after every page is written. A mismatch returns with the marker still
  // cleared.
  for (size_t p = 0; p < kPages; ++p) {
    std::vector<uint8_t> req, out;
    put16(req, static_cast<unsigned>(p * kPage));
    put16(req, kPage);
    if (exchange(kBoot, kReadFlash, req, out, kPage) != noError) {
      trace_text("Could not read flash after update");
      return done(errTavixReload);
    }
    if (std::memcmp(out.data(), img.data() + p * kPage, kPage) != 0) {
      trace_text("Flash verification failed");
      return done(errTavixReload);
    }
  }
  // Only the marker and version are replaced; bytes 4..11 go back exactly as read.
  put32(hdr, kValid);
  put32(hdr + 12, image_version);
  if (write_header(hdr, 16) != noError) return done(errTavixReload);
  trace_text("Application update successful");
  return done(noError);
}

int boot_run_app() {
  trace_enter("bootRunApp");
  uint8_t hdr[16];
  // The application is not started unless the header marker is set.
  if (read_header(hdr) != noError || get32(hdr) != kValid)
    return trace_exit("bootRunApp", errTavixTaskFailure);
  std::vector<uint8_t> out;
  return trace_exit("bootRunApp", exchange(kBoot, kRunApp, {}, out, 0));
}

}  // namespace tavix
