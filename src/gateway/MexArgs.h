#ifndef VELMORA_GATEWAY_MEXARGS_H
#define VELMORA_GATEWAY_MEXARGS_H

#include <string>

#include "gateway/Status.h"
#include "platform/mex_api.h"

// The four arguments of the MATLAB call in progress, with checked access for the handlers. Every check
// that fails records why in the error stack (flag != 0) and tells the caller.
class MexArgs {
 public:
  MexArgs();
  virtual ~MexArgs();

  void set(int nlhs, mxArray** plhs, int nrhs, const mxArray** prhs);

  int nlhs() const { return nlhs_; }
  mxArray** plhs() const { return plhs_; }
  int nrhs() const { return nrhs_; }
  const mxArray** prhs() const { return prhs_; }

  // A new 1-by-1 double holding -1 for the caller to store in an output; null when out of memory.
  mxArray* default_prhs() const;

  bool is_string(int pos, int flag) const;
  int get_input_string(int pos, std::string& out, int flag) const;
  const mxArray* get_input_array(int pos, int class_id, int m, int n, int flag) const;
  int set_output_array(int pos, mxArray* array, int flag);

 private:
  MexArgs(const MexArgs&) = delete;
  MexArgs& operator=(const MexArgs&) = delete;

  int nlhs_ = 0;
  mxArray** plhs_ = nullptr;
  int nrhs_ = 0;
  const mxArray** prhs_ = nullptr;
  mxArray* default_ = nullptr;
};

#endif
