function [entries, varargout] = velmora_black_box(device, n, varargin)
  %VELMORA_BLACK_BOX  Last requests a Tango device served.
  %   ENTRIES = VELMORA_BLACK_BOX(DEV, N) gives the last N requests device DEV served, newest first,
  %   as a 1-by-k cell of char rows (N a real whole number; the device refuses 0 or less).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> b = velmora_black_box('sys/tg_test/1', 5);
  %     >> disp(b{1})
  %     ... requested from ...
  %
  %
  %   See also VELMORA_INFO, VELMORA_LAST_ERROR.
  check_count(nargin, 2, 2);
  if nargout > 1, check_outputs(nargout, 1); end
  try
    entries = velmora_engine('black_box', name_arg(device, 'the device name'), number_arg(n, 'the count', 0));
  catch err
    raise(err);
  end
end
