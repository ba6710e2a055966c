function [names, varargout] = velmora_servers(pattern, varargin)
  %VELMORA_SERVERS  Device servers the Tango database lists.
  %   NAMES = VELMORA_SERVERS(PATTERN) gives the device servers (executable/instance) the database
  %   defines whose names match PATTERN (* for any characters, letters in any case), a 1-by-n cell
  %   in the database's order. Without PATTERN, every server.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> disp(strjoin(velmora_servers('TangoTest/*'), ', '))
  %     TangoTest/test
  %     >> disp(strjoin(velmora_devices('server', 'TangoTest/test'), ', '))
  %     dserver/TangoTest/test, sys/tg_test/1
  %
  %
  %   See also VELMORA_DEVICES, VELMORA_CLASSES.
  if nargin > 1, check_count(nargin, 0, 1); end
  if nargout > 1, check_outputs(nargout, 1); end
  if nargin < 1, pattern = '*'; end
  try
    names = velmora_engine('database_servers', name_arg(pattern, 'the pattern'));
  catch err
    raise(err);
  end
end
