/*
 * Turns raw bytes into a QString, the whole text in one encoding.
 */
#include "render/LabelText.h"

#include <QStringDecoder>

namespace quillon {

QString label_text(std::string_view bytes) {
  const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // Decoding is lazy: the QString type forces it before hasError() is read.
  QString text = utf8.decode(view);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(view);
}

}  // namespace quillon
