function [s, varargout] = velmora_last_error(varargin)
  %VELMORA_LAST_ERROR  Error stack of the last failure of a velmora_ function.
  %   S = VELMORA_LAST_ERROR() gives the error stack of the last call of a velmora_ function when it
  %   failed: a 1-by-n struct with the fields reason, desc, origin, severity and severity_str, from
  %   the deepest cause to the outermost operation; 1-by-0 when that call succeeded. The error it
  %   raised is made of the first entry. When a function refused a call itself, before asking the
  %   device (velmora:invalid_argument, velmora:no_datetime...), the stack is that one refusal:
  %   reason the identifier's part after velmora:, desc its message, origin the function's name.
  %
  %   Example:
  %     >> try
  %     ..   velmora_read('sys/tg_test/1', 'throw_exception');
  %     .. catch err
  %     ..   disp(err.identifier)
  %     ..   s = velmora_last_error(); disp(s(end).reason)
  %     .. end
  %     velmora:exception_test
  %     read_attribute failed
  %
  %
  %   See also VELMORA_READ, VELMORA.
  check_count(nargin, 0, 0);
  if nargout > 1, check_outputs(nargout, 1); end
  s = velmora_engine('error_stack');
end
