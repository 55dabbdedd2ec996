/*
 * Turns text into UTF-8, recoding only bytes that are not valid UTF-8 already, so a lone Latin-1
 * byte 0xE9 becomes the pair 0xC3 0xA9.
 */
#include "formats/ogr/GdalText.h"

#include <cpl_string.h>

namespace quillon::detail {

std::string gdal_text(std::string_view text) {
  bool ascii = true;
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  const std::string own(text);
  if (ascii || CPLIsUTF8(own.c_str(), static_cast<int>(own.size()))) return own;
  char* recoded = CPLRecode(own.c_str(), CPL_ENC_ISO8859_1, CPL_ENC_UTF8);
  std::string result = recoded ? recoded : own;
  CPLFree(recoded);
  return result;
}

}  // namespace quillon::detail
