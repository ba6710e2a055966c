function varargout = velmora_stop_poll_attribute(device, attribute, varargin)
  %VELMORA_STOP_POLL_ATTRIBUTE  Stop polling an attribute of a Tango device.
  %   VELMORA_STOP_POLL_ATTRIBUTE(DEV, NAME) stops the polling of attribute NAME.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> velmora_poll_attribute('sys/tg_test/1', 'double_scalar', 1000)
  %     >> velmora_stop_poll_attribute('sys/tg_test/1', 'double_scalar')
  %     >> velmora_is_attribute_polled('sys/tg_test/1', 'double_scalar')
  %     ans = 0
  %
  %
  %   See also VELMORA_POLL_ATTRIBUTE, VELMORA_LAST_ERROR.
  if nargin ~= 2 || nargout > 0 || ~ischar(device) || ~isrow(device) || ~ischar(attribute) || ~isrow(attribute)
    check_count(nargin, 2, 2);
    check_outputs(nargout, 0);
    device = name_arg(device, 'the device name');
    attribute = name_arg(attribute, 'the attribute name');
  end
  try
    velmora_engine('stop_poll_attribute', device, attribute);
  catch err
    raise(err);
  end
end
