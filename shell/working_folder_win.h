// The working folder: made once per run below the user's temporary folder
// (TMP, TEMP or the Windows directory) as a new GUID, with a trailing
// backslash; movies and support files are written into it, and it is deleted
// with everything in it at exit.
#pragma once

#include <string>

// The folder's path with its trailing backslash, or empty while there is none.
const std::string& WorkingFolder();

// Makes the folder. Without a usable base nothing is made and no error is
// raised (the path stays empty). Throws CMavBaseException, with the path
// cleared, when the folder cannot be created.
void CreateWorkingFolder();

// Deletes the folder with everything in it and clears the path.
void DeleteWorkingFolder();
