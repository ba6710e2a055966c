// A MEX file loaded the way MATLAB loads one, by a program of ours. MATLAB's libraries are in the
// process before any MEX file (here the stand-in root's libmx, libmex and libut, loaded globally);
// the MEX file is opened with RTLD_LAZY | RTLD_LOCAL, so that what it defines stays its own and what
// it asks of MATLAB resolves against those libraries; its mexFunction runs through the host
// (mexhost::call, MATLAB's handling of a call: emulate_matlab); `clear` runs the function the file
// registered with mexAtExit, then closes the file; the next call opens it again.
#ifndef VELMORA_TESTS_MATLAB_LOADEDMEX_H
#define VELMORA_TESTS_MATLAB_LOADEDMEX_H

#include <string>
#include <utility>
#include <vector>

#include "mexhost.h"

class LoadedMex {
 public:
  // MATLAB's libraries of the root at `root`, loaded once for the process, with the host in MATLAB's
  // ways. Throws std::runtime_error with the loader's message when one cannot be loaded.
  static void load_host(const std::string& root);
  // Opens `path` on its own with every symbol bound now (RTLD_NOW), then closes it: the loader's
  // message when something it needs is defined nowhere, "" when everything resolves.
  static std::string unresolved(const std::string& path);

  explicit LoadedMex(std::string path) : path_(std::move(path)) {}
  ~LoadedMex();
  LoadedMex(const LoadedMex&) = delete;
  LoadedMex& operator=(const LoadedMex&) = delete;

  // Opens the file (if it is not open) and runs its mexFunction. Throws std::runtime_error when the
  // file cannot be opened.
  mexhost::CallResult call(int nlhs, std::vector<const mxArray*> inputs);
  // `clear name`: the file's exit function, then the file closed.
  void clear();
  bool loaded() const { return handle_ != nullptr; }
  bool has_exit_function() const { return entry_ != nullptr && mexhost::has_exit_hook(entry_); }
  // What the file's mexfilerequiredapiversion says: the release that built it, the API it needs.
  std::pair<unsigned, unsigned> api_version();

 private:
  void load();

  std::string path_;
  void* handle_ = nullptr;
  mexhost::MexFunction entry_ = nullptr;
};

#endif
