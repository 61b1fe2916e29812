/*
 * Finds the font file through fontconfig: builds a pattern of family, weight and slant, applies
 * the configured and default substitutions, and takes the best match's file and face index.
 */
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_font_file.h"

#include <fontconfig/fontconfig.h>

bool QoGdiFindFontFile(const char* face, int weight, bool italic, std::string* file, int* index)
{
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  if (*face) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
  // Weight 0 (FW_DONTCARE) or below counts as normal before conversion from the OpenType scale.
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight > 0 ? weight : FW_NORMAL));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* path = nullptr;
  bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
  if (found)
  {
    *file = reinterpret_cast<const char*>(path);
    // A match without a face index gives index 0.
    if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
  }
  FcPatternDestroy(match);
  return found;
}
