#ifndef VELMORA_CALL_MEXARGS_H
#define VELMORA_CALL_MEXARGS_H

#include <string>

#include "call/Refusal.h"
#include "call/Status.h"
#include "platform/mex_api.h"

// The four arguments of the MATLAB call in progress, with checked access for the handlers. The entry
// stores them in the one instance, `current()`, and the handlers read them there: this is the floor
// both stand on, below the entry that dispatches into the operations.
//
// Each check comes twice: `read_*` hands back what is wrong as a refusal for the handler frame to
// write, and the older `is_string` / `get_input_*` forms record it in the error stack themselves when
// `flag` is not 0.
class MexArgs {
 public:
  MexArgs() = default;
  virtual ~MexArgs() = default;

  // The arguments of the call in progress.
  static MexArgs& current();

  void set(int nlhs, mxArray** plhs, int nrhs, const mxArray** prhs);
  // Whether a name must be a char row (the engine's calls for the named functions): a char matrix
  // would otherwise be read column by column, as one text of all its characters.
  void set_names_in_rows(bool rows) { names_in_rows_ = rows; }
  // Whether a whole number must be one (the same calls): a count, a period or a subscription given as
  // 1.5 or 2 + 1i is refused rather than cut to 1 or 2, which the caller did not ask for. The tag
  // protocol truncates, as it always has.
  void set_whole_numbers(bool whole) { whole_numbers_ = whole; }
  bool whole_numbers() const { return whole_numbers_; }

  int nlhs() const { return nlhs_; }
  mxArray** plhs() const { return plhs_; }
  int nrhs() const { return nrhs_; }
  const mxArray** prhs() const { return prhs_; }

  // A new 1-by-1 double holding -1 for the caller to store in an output; null when out of memory.
  // Made when needed: an array kept from the load to the unload would be destroyed by a C++
  // destructor, which MATLAB does not allow a MEX file.
  mxArray* default_prhs() const;

  // The text of the char array at `pos`; false with `why` set otherwise.
  bool read_string(int pos, std::string& out, Refusal& why) const;
  // The array at `pos`, of class `class_id` and with `m` rows and `n` columns (-1: any); null with
  // `why` set otherwise.
  const mxArray* read_array(int pos, int class_id, int m, int n, Refusal& why) const;

  bool is_string(int pos, int flag) const;
  int get_input_string(int pos, std::string& out, int flag) const;
  const mxArray* get_input_array(int pos, int class_id, int m, int n, int flag) const;
  int set_output_array(int pos, mxArray* array, int flag);

 private:
  MexArgs(const MexArgs&) = delete;
  MexArgs& operator=(const MexArgs&) = delete;

  bool is_string(int pos, Refusal& why) const;

  int nlhs_ = 0;
  mxArray** plhs_ = nullptr;
  int nrhs_ = 0;
  const mxArray** prhs_ = nullptr;
  bool names_in_rows_ = false;
  bool whole_numbers_ = false;
};

#endif
