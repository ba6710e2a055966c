function [ms, varargout] = velmora_database_timeout(varargin)
  %VELMORA_DATABASE_TIMEOUT  Time-out of the calls to the Tango database.
  %   MS = VELMORA_DATABASE_TIMEOUT() gives the time-out of the functions' own calls to the Tango
  %   database in milliseconds (the Tango library's 3000 until VELMORA_SET_DATABASE_TIMEOUT sets
  %   another).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> ms = velmora_database_timeout()
  %     ms = 3000
  %
  %
  %   See also VELMORA_SET_DATABASE_TIMEOUT, VELMORA_TIMEOUT.
  if nargin > 0, check_count(nargin, 0, 0); end
  if nargout > 1, check_outputs(nargout, 1); end
  try
    ms = velmora_engine('database_timeout');
  catch err
    raise(err);
  end
end
