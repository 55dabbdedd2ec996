/*
 * Converts byte strings to QStrings for display, and paths both ways in Qt's file name encoding.
 */
#include "ui/TextDisplay.h"

#include <QFile>
#include <QStringDecoder>

namespace quillon {

QString display_text(const std::string& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QString text = utf8.decode(view);
  // A lone byte E9 is not UTF-8, so the text is read again and shows é.
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(view);
}

std::string path_bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString path_text(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace quillon
