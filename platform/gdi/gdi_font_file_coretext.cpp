/*
 * Finds a font file on macOS through CoreText. The weight and italic flag become symbolic traits,
 * and MatchFace asks CoreText for the installed face of the named family nearest those traits,
 * falling back to the default family when the name is empty or not found. The matched descriptor's
 * URL gives the file. CoreText names the face by PostScript name, so FaceIndex opens the file with
 * FreeType and searches its faces for that name to get FreeType's index. CfHeld releases every
 * CoreFoundation object made along the way.
 */
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_font_file.h"

#include <CoreFoundation/CoreFoundation.h>
#include <CoreText/CoreText.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

// Where a face name is not installed, as fontconfig and GDI substitute one.
constexpr const char* kDefaultFamily = "Helvetica";

// Releases a CoreFoundation object at the end of a scope.
template <class Ref>
class CfHeld
{
public:
  explicit CfHeld(Ref ref) : mRef(ref) {}
  ~CfHeld()
  {
    if (mRef) CFRelease(mRef);
  }
  CfHeld(const CfHeld&) = delete;
  CfHeld& operator=(const CfHeld&) = delete;
  Ref Get() const { return mRef; }

private:
  Ref mRef;
};

// The installed face of the family nearest to the traits; null when the
// family is not installed.
CTFontDescriptorRef MatchFace(const char* family, CTFontSymbolicTraits traits)
{
  CfHeld<CFStringRef> name(CFStringCreateWithCString(nullptr, family, kCFStringEncodingWindowsLatin1));
  const int32_t traitBits = static_cast<int32_t>(traits);
  CfHeld<CFNumberRef> traitNumber(CFNumberCreate(nullptr, kCFNumberSInt32Type, &traitBits));
  // Either object that was created is still released by its holder on this return.
  if (!name.Get() || !traitNumber.Get()) return nullptr;
  const void* traitKeys[] = {kCTFontSymbolicTrait};
  const void* traitValues[] = {traitNumber.Get()};
  CfHeld<CFDictionaryRef> traitDictionary(CFDictionaryCreate(
    nullptr, traitKeys, traitValues, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  if (!traitDictionary.Get()) return nullptr;
  const void* keys[] = {kCTFontFamilyNameAttribute, kCTFontTraitsAttribute};
  const void* values[] = {name.Get(), traitDictionary.Get()};
  CfHeld<CFDictionaryRef> attributes(
    CFDictionaryCreate(nullptr, keys, values, 2, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  if (!attributes.Get()) return nullptr;
  CfHeld<CTFontDescriptorRef> wanted(CTFontDescriptorCreateWithAttributes(attributes.Get()));
  // The family must match; the traits are preferences.
  const void* mandatoryKeys[] = {kCTFontFamilyNameAttribute};
  // With only the family name mandatory, a family that is not installed gives null instead of
  // another family's face.
  CfHeld<CFSetRef> mandatory(CFSetCreate(nullptr, mandatoryKeys, 1, &kCFTypeSetCallBacks));
  if (!wanted.Get() || !mandatory.Get()) return nullptr;
  // The caller owns the returned descriptor and must release it.
  return CTFontDescriptorCreateMatchingFontDescriptor(wanted.Get(), mandatory.Get());
}

// CoreText names the face by its PostScript name; FreeType numbers the faces
// of a collection file.
int FaceIndex(const char* file, CFStringRef postScriptName)
{
  char wanted[256];
  // No name, or one too long for the buffer, gives index 0.
  if (!postScriptName || !CFStringGetCString(postScriptName, wanted, sizeof(wanted), kCFStringEncodingUTF8)) return 0;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library)) return 0;
  int found = 0;
  // Starts at one so the first face opened can report how many faces the file holds.
  FT_Long count = 1;
  for (FT_Long i = 0; i < count; ++i)
  {
    FT_Face face = nullptr;
    // A face that cannot be opened ends the search, leaving index 0.
    if (FT_New_Face(library, file, i, &face)) break;
    count = face->num_faces;
    const char* name = FT_Get_Postscript_Name(face);
    const bool same = name && std::strcmp(name, wanted) == 0;
    FT_Done_Face(face);
    if (same)
    {
      found = static_cast<int>(i);
      break;
    }
  }
  FT_Done_FreeType(library);
  return found;
}

}  // namespace

bool QoGdiFindFontFile(const char* face, int weight, bool italic, std::string* file, int* index)
{
  CTFontSymbolicTraits traits = 0;
  // The threshold is (400 + 700) / 2 = 550: weight 600 asks for bold, 500 does not.
  if (weight > (FW_NORMAL + FW_BOLD) / 2) traits |= kCTFontBoldTrait;
  if (italic) traits |= kCTFontItalicTrait;
  CTFontDescriptorRef match = *face ? MatchFace(face, traits) : nullptr;
  if (!match) match = MatchFace(kDefaultFamily, traits);
  if (!match) return false;
  // Takes ownership of match so it is released on every return below.
  CfHeld<CTFontDescriptorRef> held(match);
  CfHeld<CFURLRef> url(static_cast<CFURLRef>(CTFontDescriptorCopyAttribute(match, kCTFontURLAttribute)));
  char path[PATH_MAX];
  // No URL, or a path longer than PATH_MAX, fails the lookup.
  if (!url.Get() || !CFURLGetFileSystemRepresentation(url.Get(), true, reinterpret_cast<UInt8*>(path), sizeof(path)))
    return false;
  CfHeld<CFStringRef> postScriptName(
    static_cast<CFStringRef>(CTFontDescriptorCopyAttribute(match, kCTFontNameAttribute)));
  *file = path;
  *index = FaceIndex(path, postScriptName.Get());
  return true;
}
