function velmora_set_timeout(device, ms, varargin)
  %VELMORA_SET_TIMEOUT  Set the time-out of the calls to a Tango device.
  %   VELMORA_SET_TIMEOUT(DEV, MS) sets the time-out of the calls to device DEV to MS milliseconds (a
  %   real number, truncated to a whole one, at least 1), until the device is closed.
  %
  %   A failure raises an error with the identifier velmora:<reason>; a time-out that is not a real
  %   number of 1 or more raises velmora:invalid_argument.
  %
  %   Example:
  %     velmora_set_timeout('sys/tg_test/1', 5000)
  %
  %   See also VELMORA_TIMEOUT, VELMORA_CLOSE, VELMORA_LAST_ERROR.
  check_count(nargin, 2, 2);
  device = name_arg(device, 'the device name');
  ms = number_arg(ms, 'the time-out');
  % The library would keep 0 or a negative time-out, with which every call fails at once.
  if fix(ms) < 1
    refuse('invalid_argument', 'the time-out must be 1 ms or more, not %g', ms);
  end
  try
    velmora_engine(int16(120), device, ms);
  catch err
    raise(err);
  end
end
