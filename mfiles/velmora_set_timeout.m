function varargout = velmora_set_timeout(device, ms, varargin)
  %VELMORA_SET_TIMEOUT  Set the time-out of the calls to a Tango device.
  %   VELMORA_SET_TIMEOUT(DEV, MS) sets the time-out of the calls to device DEV to MS milliseconds (a
  %   whole number, 1 or more), until the device is closed.
  %
  %   A failure raises an error with the identifier velmora:<reason>; a time-out that is not a whole
  %   number of 1 or more (a fraction, text, a logical, complex, NaN) raises velmora:invalid_argument.
  %
  %   Example:
  %     >> old = velmora_timeout('sys/tg_test/1');
  %     >> velmora_set_timeout('sys/tg_test/1', 5000)
  %     >> velmora_timeout('sys/tg_test/1')
  %     ans = 5000
  %     >> velmora_set_timeout('sys/tg_test/1', old)
  %
  %
  %   See also VELMORA_TIMEOUT, VELMORA_CLOSE, VELMORA_LAST_ERROR.
  check_count(nargin, 2, 2);
  if nargout > 0, check_outputs(nargout, 0); end
  device = name_arg(device, 'the device name');
  % The library would keep 0 or a negative time-out, with which every call fails at once.
  ms = number_arg(ms, 'the time-out', 1, 'ms');
  try
    velmora_engine('set_timeout', device, ms);
  catch err
    raise(err);
  end
end
