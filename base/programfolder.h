// The program folder: where the running executable lies. The programs and
// the default corpus live there together (build/bin, or <prefix>/lib/codexa
// installed), so the tools find the corpus and its variant table beside
// themselves, also when started through a link on the PATH.
#ifndef CODEXA_BASE_PROGRAMFOLDER_H_
#define CODEXA_BASE_PROGRAMFOLDER_H_

#include <filesystem>

// The folder of the executable, links resolved; when the system does not
// tell it, the folder of `argv0` as given.
std::filesystem::path ProgramFolder(const char* argv0);

#endif  // CODEXA_BASE_PROGRAMFOLDER_H_
