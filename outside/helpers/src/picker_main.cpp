/*
 * Parses the picker command line and either fills the fixed tables directly or opens the picker
 * window. In --set mode, SetTables reads every named model file first and calls SaveFixedTables
 * only when all of them parsed, so one bad file leaves the fixed tables untouched. Otherwise an
 * application and a frmPicker are made, and the event loop runs until the form reports that it
 * finished.
 */
#include "picker_main.h"

#include "file_io.h"
#include "picker_form.h"

#include "formkit/application.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace helpers {
namespace {

int SetTables(TableKind kind, const std::string& folder, const std::vector<std::string>& models) {
  std::vector<TableFile> tables;
  for (const std::string& name : models) {
    // A name must be a bare file name: one holding a slash, such as "../receiver1.txt", is refused
    // with code 2 before any file is read.
    if (name.empty() || name.find('/') != std::string::npos) {
      std::fprintf(stderr, "'%s' is not a file name of the model folder\n", name.c_str());
      return 2;
    }
    TableFile table;
    std::string error;
    if (!ReadTableFile(folder + "/" + ModelsFolderName(kind) + "/" + name, table, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    tables.push_back(std::move(table));
  }
  std::string error, left;
  if (!SaveFixedTables(folder, kind, tables, error, &left)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (!left.empty()) std::fprintf(stderr, "saved; %s\n", left.c_str());
  return 0;
}

}  // namespace

int RunPicker(TableKind kind, int argc, char** argv) {
  const char* program = kind == TableKind::Mic ? "Pickmic" : "Pickrec";
  std::string folder = ProgramFolder();
  bool set = false;
  std::vector<std::string> models;
  for (int i = 1; i < argc; ++i) {
    // After --set, every later argument is a model name, even one that looks like an option.
    if (set) {
      models.emplace_back(argv[i]);
    } else if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) {
      folder = argv[++i];
    } else if (std::strcmp(argv[i], "--set") == 0) {
      set = true;
    } else {
      std::fprintf(stderr, "usage: %s [--folder <program folder>] [--set <model file>...]\n",
                   program);
      return 2;
    }
  }
  if (folder.empty()) {
    std::fprintf(stderr, "%s: the program folder is unknown\n", program);
    return 1;
  }
  if (set) {
    if (models.size() > static_cast<size_t>(kFixedTables)) {
      std::fprintf(stderr, "%s: at most %d tables\n", program, kFixedTables);
      return 2;
    }
    return SetTables(kind, folder, models);
  }

  fk::Application app(argc, argv);
  QApplication::setApplicationName(program);
  frmPicker form(kind, folder);
  form.onFinished = [](bool) { QApplication::quit(); };
  form.show();
  if (!form.isLoaded()) return 1;
  return app.exec();
}

}  // namespace helpers
