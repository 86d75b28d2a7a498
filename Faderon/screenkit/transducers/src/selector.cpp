/*
 * Fills a combo box with transducer curves, passes the chosen curve to a hand-over callback and
 * writes the chosen name through a pointer that a callback supplies. For fixed tables,
 * loadFixedTables reads every table into curves_ up front, and chosen() later hands over the
 * stored curve for the current index. For model folders, populateModels lists the files, and each
 * selection goes through loadModel, which reads one file into curves_[0] before handing it over.
 * selectSaved and selectModel call the list's onClick directly when the wanted entry is already
 * current, so the click handling runs whether or not the index changes. Failures are reported in
 * message boxes.
 */
#include "screenkit/transducers/selector.h"

#include "formkit/controls.h"
#include "formkit/dialogs.h"

#include <cerrno>
#include <set>

namespace screenkit::transducers {

namespace {
// Both helpers convert through UTF-8, so names round-trip between the list's QStrings and the
// std::string settings.
QString q(const std::string& s) { return QString::fromUtf8(s.c_str()); }
std::string s(const QString& q) { return q.toUtf8().toStdString(); }

// True the first time a path is asked about in this run.
bool firstTime(const std::string& path) {
  // The set is static, so paths stay in it for the whole run, and insert's second member is false
  // for a path already asked about.
  static std::set<std::string> said;
  return said.insert(path).second;
}
}  // namespace

Selector::Selector(fk::ComboBox* list, Kind kind, std::string folder, std::string* remembered,
                   std::function<void(const Response&)> handOver)
    : Selector(list, kind, std::move(folder), [remembered] { return remembered; }, std::move(handOver)) {}

Selector::Selector(fk::ComboBox* list, Kind kind, std::string folder, std::function<std::string*()> remembered,
                   std::function<void(const Response&)> handOver)
    : list_(list), kind_(kind), folder_(std::move(folder)), remembered_(std::move(remembered)),
      handOver_(std::move(handOver)) {}

QString Selector::nounPlural() const {
  // The text is appended after the cap number, giving "more than 5000 microphone models ...".
  return kind_ == Kind::Mic ? QStringLiteral(" microphone models in your mic model directory. That's all I'm importing.")
                            : QStringLiteral(" receiver models in your rec model directory. That's all I'm importing.");
}

void Selector::loadFixedTables() {
  FixedTables fixed = transducers::loadFixedTables(folder_, kind_);
  // With all tables required, a short or refused set still copies the tables read into curves_ but
  // leaves the list and titles_ alone; a set that stops at a missing file, with no error, shows no
  // box at all.
  if (allTablesRequired_ && (fixed.error || fixed.tables.size() < static_cast<size_t>(kFixedTables))) {
    for (size_t i = 0; i < fixed.tables.size(); ++i) curves_[i] = fixed.tables[i].values;
    if (fixed.error)
      fk::msgBox(QStringLiteral("Transducer table ") + q(fixed.error->path) + QStringLiteral(" is not used: ") +
                 q(fixed.error->description) + QStringLiteral(". The list is not filled."));
    return;
  }
  // List, titles_ and curves_ are rebuilt together, so entry i, titles_[i] and curves_[i] always
  // name the same table.
  list_->clear();
  titles_.clear();
  for (size_t i = 0; i < fixed.tables.size(); ++i) {
    curves_[i] = fixed.tables[i].values;
    titles_.push_back(fixed.tables[i].title);
    list_->addItem(q(fixed.tables[i].title));
  }
  if (fixed.error)
    fk::msgBox(QStringLiteral("Transducer table ") + q(fixed.error->path) + QStringLiteral(" is not used: ") +
               q(fixed.error->description) + QStringLiteral(". The list ends before it."));
}

void Selector::selectSaved() {
  int index = 0;
  std::string* remembered = remembered_ ? remembered_() : nullptr;
  if (remembered && !remembered->empty()) {
    // The comparison is exact; with no match, or no remembered name, index stays 0, the first
    // entry.
    for (int i = 0; i < list_->listCount(); ++i) {
      if (s(list_->list(i)) == *remembered) {
        index = i;
        break;
      }
    }
  }
  // An empty list returns only after the search, which found nothing to match anyway.
  if (list_->listCount() == 0) return;  // nothing to choose
  // Setting the index to the value it already has is not relied on to run the click handling, so
  // onClick is called directly.
  if (list_->listIndex() == index) {
    if (list_->onClick) list_->onClick();
  } else {
    list_->setListIndex(index);
  }
}

void Selector::populateModels() {
  list_->clear();
  ModelList models = listModelFolder(folder_, kind_);
  // A missing folder (ENOENT) is reported once per path in a run; the list stays empty.
  if (models.error && models.names.empty() && models.error->number == ENOENT) {
    // A missing folder is said once in a run, not at every opening of a screen.
    if (firstTime(models.error->path))
      fk::msgBox(QStringLiteral("The folder ") + q(models.error->path) +
                 (kind_ == Kind::Mic ? QStringLiteral(" does not exist: there are no microphone models to choose from.")
                                     : QStringLiteral(" does not exist: there are no receiver models to choose from.")));
    return;
  }
  // Any other listing error that produced no names is reported with its number every time.
  if (models.error && models.names.empty()) {
    QString proc = kind_ == Kind::Mic ? QStringLiteral("PopulateMicModels() Error# ") : QStringLiteral("PopulateRecModels() Error#");
    fk::msgBox(proc + QString::number(models.error->number) + QStringLiteral(" : ") + q(models.error->description));
    return;
  }
  for (const std::string& name : models.names) list_->addItem(q(name));
  if (models.more)
    fk::msgBox(QStringLiteral("Seriously?\r\rYou have more than ") + QString::number(kModelListCap) + nounPlural(),
               fk::MsgButtons::OK, fk::MsgIcon::None, QStringLiteral("Notice"));
  // An error that still gave names keeps the partial list and reports the error after filling it.
  if (models.error) {
    QString proc = kind_ == Kind::Mic ? QStringLiteral("PopulateMicModels() Error# ") : QStringLiteral("PopulateRecModels() Error#");
    fk::msgBox(proc + QString::number(models.error->number) + QStringLiteral(" : ") + q(models.error->description));
  }
  if (list_->listCount() == 0) return;  // an empty folder: nothing to select
  list_->setListIndex(0);
  std::string* remembered = remembered_ ? remembered_() : nullptr;
  // selectModel loads and remembers on success; otherwise entry 0, already current, is loaded, and
  // loadModel writes its name as the remembered one.
  if (remembered && selectModel(*remembered)) return;
  // No remembered model listed (a fresh account, or the file is gone): the entry shown is
  // the choice, so its curve reaches the driver before the screen's first model run.
  loadModel();
}

bool Selector::selectModel(const std::string& name) {
  if (name.empty()) return false;
  for (int i = 0; i < list_->listCount(); ++i) {
    if (s(list_->list(i)) == name) {
      if (list_->listIndex() == i) {
        if (list_->onClick) list_->onClick();
      } else {
        list_->setListIndex(i);
      }
      loadModel();
      return true;
    }
  }
  return false;
}

bool Selector::loadModel() {
  // listIndex is negative when no entry is current.
  if (list_->listIndex() < 0 || list_->listCount() == 0) return false;
  const std::string entry = s(list_->list(list_->listIndex()));
  const std::string path = modelFilePath(folder_, kind_, entry);
  TableResult r = readTableFile(path);
  if (!r.ok) {
    QString proc = kind_ == Kind::Mic ? QStringLiteral("LoadMicModel( ") : QStringLiteral("LoadRecModel( ");
    fk::msgBox(proc + q(path) + QStringLiteral(" ) Error# ") + QString::number(r.errorNumber) + QStringLiteral(" : ") +
               q(r.errorText));
    return false;
  }
  // Model curves share slot 0 with fixed table 0, so curve(0) gives the last model read.
  curves_[0] = r.table.values;
  if (handOver_) handOver_(curves_[0]);
  // The name is written only after a successful read, so a refused file keeps the previous name.
  if (std::string* remembered = remembered_ ? remembered_() : nullptr) *remembered = entry;
  return true;
}

void Selector::chosen(bool useFixedTables, bool ready) {
  if (useFixedTables) {
    int i = list_->listIndex();
    if (i < 0) return;  // nothing listed: the driver keeps its curve, the name is kept
    // An index past the tables read skips the hand-over but still remembers the entry's title.
    if (i < tableCount() && handOver_) handOver_(curves_[static_cast<size_t>(i)]);
    if (std::string* remembered = remembered_ ? remembered_() : nullptr) *remembered = s(list_->list(i));
    return;
  }
  // When the screen is not ready, a model choice does nothing until a later call.
  if (ready) loadModel();
}

}  // namespace screenkit::transducers
