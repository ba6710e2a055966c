#include "LoadedMex.h"

#include <dlfcn.h>

#include <stdexcept>

namespace {

std::string last_error() {
  const char* e = dlerror();
  return e != nullptr ? e : "unknown dlopen failure";
}

}  // namespace

void LoadedMex::load_host(const std::string& root) {
  static bool loaded = false;
  if (loaded) return;
  // libmx is this program's own dependency (it drives the host's test side); libmex and libut join
  // it in the global scope, where every MEX file finds them.
  for (const char* lib : {"libmx.so", "libmex.so", "libut.so"}) {
    const std::string path = root + "/bin/glnxa64/" + lib;
    if (dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL) == nullptr) throw std::runtime_error(last_error());
  }
  mexhost::emulate_matlab(true);
  loaded = true;
}

std::string LoadedMex::unresolved(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return last_error();
  dlclose(handle);
  return "";
}

LoadedMex::~LoadedMex() {
  if (loaded()) clear();
}

void LoadedMex::load() {
  if (loaded()) return;
  handle_ = dlopen(path_.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle_ == nullptr) throw std::runtime_error(last_error());
  entry_ = reinterpret_cast<mexhost::MexFunction>(dlsym(handle_, "mexFunction"));
  if (entry_ == nullptr) {
    const std::string why = last_error();
    dlclose(handle_);
    handle_ = nullptr;
    throw std::runtime_error(path_ + " has no mexFunction: " + why);
  }
}

mexhost::CallResult LoadedMex::call(int nlhs, std::vector<const mxArray*> inputs) {
  load();
  return mexhost::call(entry_, nlhs, std::move(inputs));
}

void LoadedMex::clear() {
  if (!loaded()) return;
  mexhost::clear_mex(entry_);
  dlclose(handle_);
  handle_ = nullptr;
  entry_ = nullptr;
}

std::pair<unsigned, unsigned> LoadedMex::api_version() {
  load();
  using Version = void (*)(unsigned*, unsigned*);
  auto version = reinterpret_cast<Version>(dlsym(handle_, "mexfilerequiredapiversion"));
  if (version == nullptr) throw std::runtime_error(path_ + " has no mexfilerequiredapiversion");
  unsigned release = 0, api = 0;
  version(&release, &api);
  return {release, api};
}
