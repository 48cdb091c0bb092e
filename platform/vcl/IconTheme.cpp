/*
 * Finds an icon file by reading a theme's index.theme and then testing the disk. The search paths
 * are taken in turn, the folders that fit the size are tried in order, and the first existing PNG
 * wins; the same search over hicolor follows only when the theme gave nothing. No result is kept
 * between calls, so each lookup parses the index files again.
 */
#include "vcl/IconTheme.h"

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QStringList>
#include <QTextStream>
#include <utility>
#include <vector>

namespace vcl {

namespace {

// A theme's folders of PNG pictures drawn for exactly one size (the index's
// Fixed and Threshold folders at scale 1), in the index's order.
QStringList FoldersOfSize(const QString& indexFile, int size) {
  QFile f(indexFile);
  QStringList folders;
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return folders;
  QTextStream in(&f);
  QStringList listed;
  QString section;
  struct Folder {
    int Size = 0, Scale = 1;
    QString Type = "Threshold";
  };
  // Sections stay in file order and a key line belongs to the last one added, so a section is
  // pushed as soon as its header is read.
  std::vector<std::pair<QString, Folder>> seen;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    if (line.startsWith('[') && line.endsWith(']')) {
      section = line.mid(1, line.size() - 2);
      if (section != "Icon Theme") seen.emplace_back(section, Folder{});
      continue;
    }
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) continue;
    const QString key = line.left(eq).trimmed(), value = line.mid(eq + 1).trimmed();
    if (section == "Icon Theme") {
      if (key == "Directories") listed = value.split(',', Qt::SkipEmptyParts);
    } else if (!seen.empty()) {
      Folder& folder = seen.back().second;
      if (key == "Size") folder.Size = value.toInt();
      if (key == "Scale") folder.Scale = value.toInt();
      if (key == "Type") folder.Type = value;
    }
  }
  // The outer loop runs over the Directories entry, so its order decides which folder is tried
  // first, and a section missing from that entry is left out.
  for (const QString& name : listed)
    for (const auto& [section, folder] : seen)
      if (section == name.trimmed() && folder.Size == size && folder.Scale == 1 && folder.Type != "Scalable")
        folders << section;
  return folders;
}

QString FindInTheme(const QString& theme, const QString& name, int size) {
  for (const QString& base : QIcon::themeSearchPaths()) {
    const QString root = base + "/" + theme + "/";
    // An index that cannot be opened gives no folders, and the search moves on to the next path.
    for (const QString& folder : FoldersOfSize(root + "index.theme", size)) {
      const QString file = root + folder + "/" + name + ".png";
      if (QFileInfo::exists(file)) return file;
    }
  }
  return {};
}

}  // namespace

AnsiString FindThemeIcon(const AnsiString& Theme, const AnsiString& Name, Integer Size) {
  const QString icon = QString::fromStdString(Name);
  QString file = FindInTheme(QString::fromStdString(Theme), icon, Size);
  if (file.isEmpty()) file = FindInTheme("hicolor", icon, Size);
  return file.toStdString();
}

}  // namespace vcl
