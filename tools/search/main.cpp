/*
 * Command-line search entry point. It parses the arguments into SearchOptions and prints the usage
 * text on a parse error or a help request. Otherwise it runs the search against the chosen corpus
 * folder, and FinishOutput settles the exit status.
 */
#include <cstdio>
#include <iostream>

#include "base/programfolder.h"
#include "tools/search/searchcommand.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  SearchOptions options;
  std::string error;
  // argv + 1 leaves out the program name.
  if (!ParseSearchArguments(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::cerr << "codexa-search: " << error << "\n" << SearchUsage();
    return static_cast<int>(SearchExit::kUsage);
  }
  if (options.help) {
    std::cout << SearchUsage();
    // Help still passes through FinishOutput, so a failure writing the usage text can change the
    // exit status.
    return static_cast<int>(FinishOutput(SearchExit::kOk, std::cout, std::cerr));
  }
  // The default corpus lies beside the executables, in the program folder.
  const std::filesystem::path corpus = options.corpus.empty() ? ProgramFolder(argv[0]) : options.corpus;
  const SearchExit exitCode = RunSearch(options, corpus, std::cout, std::cerr);
  return static_cast<int>(FinishOutput(exitCode, std::cout, std::cerr));
}
