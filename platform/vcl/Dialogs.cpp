#include "vcl/Dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>
#include <algorithm>

#include "rtl/Strings.h"
#include "vcl/StdCtrls.h"
#include "vcl/WinApi.h"

namespace vcl {

namespace {

// The symbol of a message dialog: a coloured disc-like square with a sign.
class TDialogSymbol : public TGraphicControl {
 public:
  TDialogSymbol(TComponent* owner, TMsgDlgType type) : TGraphicControl(owner), type_(type) {}

 protected:
  void Paint() override {
    TColor back = type_ == mtError ? RGB(0xD0, 0x20, 0x20) : type_ == mtWarning ? RGB(0xF0, 0xC0, 0x20) : RGB(0x20, 0x60, 0xD0);
    const char* sign = type_ == mtError ? "X" : type_ == mtWarning ? "!" : type_ == mtConfirmation ? "?" : "i";
    TCanvas* c = Canvas();
    c->Brush()->SetColor(back);
    c->Pen()->SetColor(back);
    c->Rectangle(0, 0, Width(), Height());
    c->Font()->SetName("Verdana");
    c->Font()->SetHeight(-20);
    c->Font()->SetStyle({fsBold});
    c->Font()->SetColor(type_ == mtWarning ? clBlack : clWhite);
    c->Brush()->SetStyle(bsClear);
    TSize s = c->TextExtent(sign);
    c->TextOut((Width() - s.cx) / 2, (Height() - s.cy) / 2, sign);
  }

 private:
  TMsgDlgType type_;
};

struct ButtonInfo {
  TMsgDlgBtn button;
  const char* name;
  const char* caption;
  TModalResult result;
};
constexpr ButtonInfo kButtons[] = {
    {mbYes, "Yes", "&Yes", mrYes},          {mbNo, "No", "&No", mrNo},
    {mbOK, "OK", "OK", mrOk},               {mbCancel, "Cancel", "Cancel", mrCancel},
    {mbAbort, "Abort", "&Abort", mrAbort},  {mbRetry, "Retry", "&Retry", mrRetry},
    {mbIgnore, "Ignore", "&Ignore", mrIgnore}, {mbAll, "All", "&All", mrAll},
    {mbNoToAll, "NoToAll", "N&o to All", mrNoToAll}, {mbYesToAll, "YesToAll", "Yes to &All", mrYesToAll},
    {mbHelp, "Help", "&Help", mrNone},
};

}  // namespace

TForm* CreateMessageDialog(const AnsiString& msg, TMsgDlgType type, const TMsgDlgButtons& buttons) {
  InitApplication();
  auto* form = new TForm(Application, 0);
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  static const char* kCaptions[] = {"Warning", "Error", "Information", "Confirm"};
  form->SetCaption(type == mtCustom ? Application->Title() : kCaptions[static_cast<int>(type)]);
  form->Font()->SetName("Tahoma");
  form->Font()->SetSize(8);

  constexpr Integer margin = 12, symbolSize = 32, buttonW = 75, buttonH = 25, gap = 8;
  Integer textLeft = margin;
  if (type != mtCustom) {
    auto* symbol = new TDialogSymbol(form, type);
    symbol->SetName("Image");
    symbol->SetBounds(margin, margin, symbolSize, symbolSize);
    symbol->SetParent(form);
    textLeft = margin + symbolSize + margin;
  }
  auto* label = new TLabel(form);
  label->SetName("Message");
  label->SetShowAccelChar(false);
  label->SetWordWrap(true);
  label->SetParent(form);
  // Lay the text out at most 400 pixels wide, through the label's own font.
  TRect textRect = Rect(0, 0, 400, 0);
  {
    TCanvas measure;
    measure.SetFont(label->Font());
    measure.DrawText(msg, textRect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  }
  label->SetAutoSize(false);
  label->SetBounds(textLeft, margin, textRect.Width(), textRect.Height());
  label->SetCaption(msg);

  std::vector<const ButtonInfo*> chosen;
  for (const ButtonInfo& b : kButtons)
    if (buttons.Contains(b.button)) chosen.push_back(&b);
  Integer count = static_cast<Integer>(chosen.size());
  Integer buttonsWidth = count * buttonW + std::max(0, count - 1) * gap;
  Integer contentW = std::max(textLeft + textRect.Width() + margin, buttonsWidth + 2 * margin);
  Integer textBottom = margin + std::max(textRect.Height(), type != mtCustom ? symbolSize : 0);
  Integer buttonTop = textBottom + margin;
  form->SetClientWidth(std::max(contentW, 200));
  form->SetClientHeight(buttonTop + buttonH + margin);

  bool hasDefault = false;
  TButton* cancelCandidate = nullptr;
  Integer x = (form->ClientWidth() - buttonsWidth) / 2;
  for (const ButtonInfo* b : chosen) {
    auto* btn = new TButton(form);
    btn->SetName(b->name);
    btn->SetCaption(b->caption);
    btn->SetModalResult(b->result);
    btn->SetBounds(x, buttonTop, buttonW, buttonH);
    btn->SetParent(form);
    btn->SetTabStop(true);
    if (!hasDefault && (b->button == mbOK || b->button == mbYes)) {
      btn->SetDefault(true);
      hasDefault = true;
    }
    if (b->button == mbCancel || (b->button == mbNo && !buttons.Contains(mbCancel))) cancelCandidate = btn;
    x += buttonW + gap;
  }
  if (!cancelCandidate && count == 1) cancelCandidate = dynamic_cast<TButton*>(form->FindComponent(chosen[0]->name));
  if (cancelCandidate) cancelCandidate->SetCancel(true);
  form->AfterConstruction();
  return form;
}

Integer MessageDlg(const AnsiString& msg, TMsgDlgType type, const TMsgDlgButtons& buttons, Integer) {
  TForm* form = CreateMessageDialog(msg, type, buttons);
  struct FreeForm {
    TForm* f;
    ~FreeForm() { Free(f); }
  } guard{form};
  return form->ShowModal();
}

void ShowMessage(const AnsiString& msg) { MessageDlg(msg, mtCustom, {mbOK}, 0); }

Integer ShowMessageBox(const AnsiString& text, const AnsiString& caption, Cardinal flags) {
  TMsgDlgButtons buttons;
  switch (flags & 0x0F) {
    case MB_OKCANCEL: buttons = {mbOK, mbCancel}; break;
    case MB_ABORTRETRYIGNORE: buttons = {mbAbort, mbRetry, mbIgnore}; break;
    case MB_YESNOCANCEL: buttons = {mbYes, mbNo, mbCancel}; break;
    case MB_YESNO: buttons = {mbYes, mbNo}; break;
    case MB_RETRYCANCEL: buttons = {mbRetry, mbCancel}; break;
    default: buttons = {mbOK}; break;
  }
  TMsgDlgType type = mtCustom;
  switch (flags & 0xF0) {
    case MB_ICONHAND: type = mtError; break;
    case MB_ICONQUESTION: type = mtConfirmation; break;
    case MB_ICONEXCLAMATION: type = mtWarning; break;
    case MB_ICONASTERISK: type = mtInformation; break;
    default: break;
  }
  MessageBeep(flags & 0xF0);
  TForm* form = CreateMessageDialog(text, type, buttons);
  form->SetCaption(caption);
  struct FreeForm {
    TForm* f;
    ~FreeForm() { Free(f); }
  } guard{form};
  return form->ShowModal();
}

// ----------------------------------------------------------- file dialogs

std::vector<AnsiString> ConvertFilter(const AnsiString& filter) {
  std::vector<AnsiString> out;
  std::vector<AnsiString> parts;
  size_t start = 0;
  for (;;) {
    size_t bar = filter.find('|', start);
    parts.push_back(filter.substr(start, bar == AnsiString::npos ? AnsiString::npos : bar - start));
    if (bar == AnsiString::npos) break;
    start = bar + 1;
  }
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    AnsiString patterns = parts[i + 1];
    for (char& ch : patterns)
      if (ch == ';') ch = ' ';
    out.push_back(parts[i] + " (" + rtl::Trim(patterns) + ")");
  }
  return out;
}

namespace {

// The open dialog as a user of the system's own expects it: the filter
// chooses what is shown, and a pattern typed as the name ("*.css") shows
// the files it matches (several apart by ';' or blanks) instead of being
// looked for as a file. The filter box is left as chosen; choosing in it
// again shows its files.
class TOpenFileDialog : public QFileDialog {
 public:
  explicit TOpenFileDialog(QWidget* parent) : QFileDialog(parent) {}

  void accept() override {
    auto* name = findChild<QLineEdit*>("fileNameEdit");
    const QString text = name ? name->text().trimmed() : QString();
    if (acceptMode() == AcceptOpen && !text.contains('"') && (text.contains('*') || text.contains('?'))) {
      if (auto* model = findChild<QFileSystemModel*>())
        model->setNameFilters(QString(text).replace(';', ' ').split(' ', Qt::SkipEmptyParts));
      name->clear();
      return;
    }
    QFileDialog::accept();
  }

  // The name box's completion list may still be up when Return or a click
  // ends the dialog. Qt takes no window activation while a pop-up is
  // open, and the window manager hands the activation back to the window
  // beneath as soon as the dialog goes: taken while the list still showed,
  // that window stayed inactive for Qt, though the window manager showed
  // it active (no key reached its shortcuts, Alt brought no key tips).
  // The list is closed before the dialog goes (it is a window of its own,
  // not the dialog's child).
  void done(int result) override {
    for (QCompleter* completer : findChildren<QCompleter*>())
      if (QWidget* list = completer->popup(); list && list->isVisible()) list->hide();
    QFileDialog::done(result);
  }

  // The list selects what the typed name names as it is typed, and
  // takes the rows it no longer names off again only while Qt counts the
  // name box as focused. Qt can lose track of its active window while the
  // window manager keeps the keyboard on the dialog (a completion list's
  // keyboard grab crossing quick keys on a busy machine): the keys still
  // come, and a folder the name passed through stayed selected. The
  // dialog acts on the list's selection before the typed name, so its
  // button read "Open" and Return opened that folder instead of saving
  // the name typed. What the user types now takes off every row it does
  // not name, focus or not.
  void FollowTypedNames() {
    auto* name = findChild<QLineEdit*>("fileNameEdit");
    if (!name) return;
    // Connected after Qt's own handling of the text, so that the rows it
    // has just selected for the new text are there to be kept.
    connect(name, &QLineEdit::textChanged, this, [this, name] {
      // A text written by the list's own selection names its rows.
      if (name->isModified()) DropRowsNotTyped();
    });
  }

  // The files a dialog that takes several was answered with: the names
  // the name box holds, quoted one by one or one alone, as the user typed
  // them or as the list's selection wrote them there. The list can select
  // only the files its filter shows, so a typed name of another kind
  // would be dropped without a word; each name that stands for an
  // existing file counts. Empty when the box names none.
  QStringList TypedExistingFiles() const {
    QStringList files;
    for (const QString& n : TypedNames()) {
      const QFileInfo info(QFileInfo(n).isAbsolute() ? n : directory().absoluteFilePath(n));
      if (!info.isFile()) return {};
      if (!files.contains(info.absoluteFilePath())) files << info.absoluteFilePath();
    }
    return files;
  }

 private:
  // The names in the name box: quoted one by one, or the whole text.
  QStringList TypedNames() const {
    auto* name = findChild<QLineEdit*>("fileNameEdit");
    const QString text = name ? name->text().trimmed() : QString();
    QStringList names;
    if (text.contains('"')) {
      const QStringList parts = text.split('"');
      for (int i = 1; i < parts.size(); i += 2)
        if (!parts[i].trimmed().isEmpty()) names << parts[i];
    } else if (!text.isEmpty()) {
      names << text;
    }
    return names;
  }

  // Takes off the list's selection every row that no typed name stands
  // for, with or without the default extension the dialog would add. A
  // row taken off that a name does stand for costs nothing: the dialog
  // then reads that name from the box.
  void DropRowsNotTyped() {
    auto* list = findChild<QAbstractItemView*>("listView");
    QItemSelectionModel* selection = list ? list->selectionModel() : nullptr;
    if (!selection) return;
    QStringList named;
    for (QString n : TypedNames()) {
      if (n == "~" || n.startsWith("~/")) n = QDir::homePath() + n.mid(1);
      const QString path = QDir::cleanPath(QFileInfo(n).isAbsolute() ? n : directory().absoluteFilePath(n));
      named << path;
      if (!defaultSuffix().isEmpty()) named << path + '.' + defaultSuffix();
    }
    for (const QModelIndex& row : selection->selectedRows())
      if (!named.contains(QDir::cleanPath(row.data(QFileSystemModel::FilePathRole).toString())))
        selection->select(row, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  }
};

}  // namespace

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) {}
TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute() {
  InitApplication();
  // Over the window it was asked from, as the other dialogs come up.
  TOpenFileDialog dlg(QApplication::activeWindow());
  dlg.setObjectName(QString::fromStdString(ClassName()));
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setAcceptMode(Saving() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (Saving())
    dlg.setFileMode(QFileDialog::AnyFile);
  else
    dlg.setFileMode(options_.Contains(ofAllowMultiSelect) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dlg.setOption(QFileDialog::DontConfirmOverwrite, !options_.Contains(ofOverwritePrompt));
  dlg.FollowTypedNames();
  QStringList filters;
  for (const AnsiString& f : ConvertFilter(filter_)) filters << QString::fromStdString(f);
  if (!filters.isEmpty()) {
    dlg.setNameFilters(filters);
    if (filterIndex_ >= 1 && filterIndex_ <= filters.size()) dlg.selectNameFilter(filters[filterIndex_ - 1]);
  }
  QFileInfo current(QString::fromStdString(fileName_));
  if (!initialDir_.empty())
    dlg.setDirectory(QString::fromStdString(initialDir_));
  else if (!fileName_.empty() && current.dir().exists())
    dlg.setDirectory(current.absolutePath());
  if (!fileName_.empty()) dlg.selectFile(current.fileName());
  if (!title_.empty()) dlg.setWindowTitle(QString::fromStdString(title_));
  // The extension alone: "html", ".html" and "*.html" all name it (a
  // pattern would otherwise be added to the name as it stands).
  const AnsiString suffix = defaultExt_.substr(defaultExt_.find_last_of('.') + 1);
  if (!suffix.empty() && suffix.find_first_of("*?") == AnsiString::npos)
    dlg.setDefaultSuffix(QString::fromStdString(suffix));
  // The details view shows each column whole: size, kind and date as wide
  // as their texts, the name taking the rest; the dialog opens wide
  // enough for a name beside them.
  if (auto* tree = dlg.findChild<QTreeView*>("treeView")) {
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 4; ++column) header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
  dlg.resize(std::max(dlg.width(), 780), std::max(dlg.height(), 460));
  if (OnShow) OnShow(this);
  bool ok = dlg.exec() == QDialog::Accepted;
  if (OnClose) OnClose(this);
  if (!ok) return false;
  files_.Clear();
  QStringList chosen = dlg.selectedFiles();
  if (dlg.fileMode() == QFileDialog::ExistingFiles)
    if (const QStringList typed = dlg.TypedExistingFiles(); !typed.isEmpty()) chosen = typed;
  for (const QString& f : chosen) files_.Add(f.toStdString());
  if (files_.Count() > 0) fileName_ = files_[0];
  Integer idx = static_cast<Integer>(filters.indexOf(dlg.selectedNameFilter()));
  if (idx >= 0) filterIndex_ = idx + 1;
  return true;
}

}  // namespace vcl
