#pragma once

#include <string>

// The file and the index within it of the installed font that best matches a
// GDI face name (empty for the default face), weight and slant: through
// fontconfig, or CoreText on macOS.
bool QoGdiFindFontFile(const char* face, int weight, bool italic, std::string* file, int* index);
