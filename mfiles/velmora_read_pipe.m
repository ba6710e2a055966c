function [value, blob, varargout] = velmora_read_pipe(device, pipe, varargin)
  %VELMORA_READ_PIPE  Read a pipe of a Tango device.
  %   S = VELMORA_READ_PIPE(DEV, PIPE) reads pipe PIPE of device DEV and gives its data as a 1-by-1
  %   struct with one field per element, in order, named after it (a name MATLAB does not take as a
  %   field name is made one): numbers in the class of their type (1-by-1, or a row for an array),
  %   texts as char rows or cells of them, states by name, an inner blob as a struct of its own.
  %
  %   [S, BLOB] = VELMORA_READ_PIPE(DEV, PIPE) also gives the name of the pipe's blob.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> s = velmora_read_pipe('sys/tg_test/1', 'string_long_short_ro');
  %     >> disp(s.FirstDE)
  %     The string
  %
  %
  %   See also VELMORA_WRITE_PIPE, VELMORA_READ.
  if nargin ~= 2, check_count(nargin, 2, 2); end
  if nargout > 2, check_outputs(nargout, 2); end
  device = name_arg(device, 'the device name');
  pipe = name_arg(pipe, 'the pipe name');
  try
    if nargout < 2
      value = velmora_engine('read_pipe', device, pipe);
    else
      [value, blob] = velmora_engine('read_pipe', device, pipe);
    end
  catch err
    raise(err);
  end
end
