function varargout = velmora_set_database_timeout(ms, varargin)
  %VELMORA_SET_DATABASE_TIMEOUT  Set the time-out of the calls to the Tango database.
  %   VELMORA_SET_DATABASE_TIMEOUT(MS) sets the time-out of the functions' own calls to the Tango
  %   database (VELMORA_DEVICES, VELMORA_CLASSES, VELMORA_SERVERS, the class and attribute property
  %   functions) to MS milliseconds, a whole number of 1 or more, until Octave or MATLAB
  %   clears the functions, and of the device property functions (VELMORA_PROPERTIES and the rest)
  %   while they run. The calls to devices keep their own time-outs (VELMORA_SET_TIMEOUT).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> old = velmora_database_timeout();
  %     >> velmora_set_database_timeout(10000)
  %     >> velmora_database_timeout()
  %     ans = 10000
  %     >> velmora_set_database_timeout(old)
  %
  %
  %   See also VELMORA_DATABASE_TIMEOUT, VELMORA_SET_TIMEOUT.
  if nargin ~= 1, check_count(nargin, 1, 1); end
  if nargout > 0, check_outputs(nargout, 0); end
  try
    velmora_engine('set_database_timeout', number_arg(ms, 'the time-out', 1, 'ms'));
  catch err
    raise(err);
  end
end
