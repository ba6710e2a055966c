function varargout = velmora_poll_attribute(device, attribute, ms, varargin)
  %VELMORA_POLL_ATTRIBUTE  Start polling an attribute of a Tango device.
  %   VELMORA_POLL_ATTRIBUTE(DEV, NAME, MS) makes the device poll attribute NAME every MS milliseconds
  %   (a real whole number; polling again changes the period).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> velmora_poll_attribute('sys/tg_test/1', 'double_scalar', 1000)
  %     >> velmora_attribute_poll_period('sys/tg_test/1', 'double_scalar')
  %     ans = 1000
  %     >> velmora_stop_poll_attribute('sys/tg_test/1', 'double_scalar')
  %
  %
  %   See also VELMORA_STOP_POLL_ATTRIBUTE, VELMORA_ATTRIBUTE_HISTORY, VELMORA_POLLING_STATUS, VELMORA_LAST_ERROR.
  check_count(nargin, 3, 3);
  if nargout > 0, check_outputs(nargout, 0); end
  try
    velmora_engine('poll_attribute', name_arg(device, 'the device name'), name_arg(attribute, 'the attribute name'), ...
                   number_arg(ms, 'the period', 0, 'ms'));
  catch err
    raise(err);
  end
end
