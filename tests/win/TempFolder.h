#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

// A fresh folder of its own, removed with the files it holds; a folder that
// cannot be removed fails the test.
class TempFolder
{
public:
  TempFolder()
  {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof(temp), temp);
    char unique[MAX_PATH] = {};
    GetTempFileNameA(temp, "qo", 0, unique);
    DeleteFileA(unique);
    if (CreateDirectoryA(unique, nullptr)) mPath = std::string(unique) + "\\";
  }

  ~TempFolder()
  {
    if (mPath.empty()) return;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((mPath + "*").c_str(), &found);
    while (search != INVALID_HANDLE_VALUE)
    {
      DeleteFileA((mPath + found.cFileName).c_str());
      if (!FindNextFileA(search, &found)) break;
    }
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    // A folder that stays (a file still open, the process's current folder)
    // is a fault of the test or of what it tested.
    if (RemoveDirectoryA(mPath.c_str())) return;
    const DWORD error = GetLastError();
    ADD_FAILURE() << "the temporary folder " << mPath << " could not be removed (error " << error << ")";
  }

  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Ends in a backslash; empty when the folder could not be made.
  const std::string& Path() const { return mPath; }

private:
  std::string mPath;
};
