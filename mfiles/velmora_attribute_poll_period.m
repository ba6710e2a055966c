function [ms, varargout] = velmora_attribute_poll_period(device, attribute, varargin)
  %VELMORA_ATTRIBUTE_POLL_PERIOD  Polling period of an attribute of a Tango device.
  %   MS = VELMORA_ATTRIBUTE_POLL_PERIOD(DEV, NAME) gives the period at which attribute NAME is polled, in
  %   milliseconds (0 when it is not polled).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> velmora_poll_attribute('sys/tg_test/1', 'double_scalar', 1000)
  %     >> ms = velmora_attribute_poll_period('sys/tg_test/1', 'double_scalar')
  %     ms = 1000
  %     >> velmora_stop_poll_attribute('sys/tg_test/1', 'double_scalar')
  %
  %
  %   See also VELMORA_POLL_ATTRIBUTE, VELMORA_IS_ATTRIBUTE_POLLED, VELMORA_LAST_ERROR.
  if nargin ~= 2 || nargout > 1 || ~ischar(device) || ~isrow(device) || ~ischar(attribute) || ~isrow(attribute)
    check_count(nargin, 2, 2);
    check_outputs(nargout, 1);
    device = name_arg(device, 'the device name');
    attribute = name_arg(attribute, 'the attribute name');
  end
  try
    ms = velmora_engine('get_attribute_poll_period', device, attribute);
  catch err
    raise(err);
  end
end
