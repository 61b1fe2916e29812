#pragma once

#include "platform/containers/WideText.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

// A fresh folder of its own, removed with what it holds; a folder that
// cannot be removed fails the test. Paths are UTF-8.
class TempFolder
{
public:
  TempFolder()
  {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    wchar_t unique[MAX_PATH] = {};
    GetTempFileNameW(temp, L"qo", 0, unique);
    DeleteFileW(unique);
    if (CreateDirectoryW(unique, nullptr)) mPath = Utf8FromWide(unique) + "\\";
  }

  ~TempFolder()
  {
    if (mPath.empty()) return;
    // A folder that stays (a file still open, the process's current folder)
    // is a fault of the test or of what it tested.
    if (RemoveTree(WideFromUtf8(mPath))) return;
    const DWORD error = GetLastError();
    ADD_FAILURE() << "the temporary folder " << mPath << " could not be removed (error " << error << ")";
  }

  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Ends in a backslash; empty when the folder could not be made.
  const std::string& Path() const { return mPath; }

  // A folder made inside this one, ending in a backslash; empty when it
  // could not be made.
  std::string Subfolder(const std::string& name) const
  {
    const std::string path = mPath + name + "\\";
    return !mPath.empty() && CreateDirectoryW(WideFromUtf8(path).c_str(), nullptr) ? path : std::string();
  }

private:
  // folder ends in a backslash.
  static bool RemoveTree(const std::wstring& folder)
  {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    while (search != INVALID_HANDLE_VALUE)
    {
      const std::wstring name = found.cFileName;
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        DeleteFileW((folder + name).c_str());
      else if (name != L"." && name != L"..")
        RemoveTree(folder + name + L"\\");
      if (!FindNextFileW(search, &found)) break;
    }
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    return RemoveDirectoryW(folder.c_str());
  }

  std::string mPath;
};
