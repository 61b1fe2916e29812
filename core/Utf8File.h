#pragma once

#include <cstdio>

// Opens the file that a UTF-8 path names, with std::fopen's modes; null when
// it cannot. Windows takes names outside the ANSI code page only through its
// wide interface.
std::FILE* OpenUtf8File(const char* path, const char* mode);
