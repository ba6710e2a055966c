function [polled, varargout] = velmora_is_attribute_polled(device, attribute, varargin)
  %VELMORA_IS_ATTRIBUTE_POLLED  Whether an attribute of a Tango device is polled.
  %   POLLED = VELMORA_IS_ATTRIBUTE_POLLED(DEV, NAME) is true when the device polls attribute NAME (false for a
  %   name it does not have).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> velmora_poll_attribute('sys/tg_test/1', 'double_scalar', 1000)
  %     >> p = velmora_is_attribute_polled('sys/tg_test/1', 'double_scalar')
  %     p = 1
  %     >> velmora_stop_poll_attribute('sys/tg_test/1', 'double_scalar')
  %
  %
  %   See also VELMORA_POLL_ATTRIBUTE, VELMORA_ATTRIBUTE_POLL_PERIOD, VELMORA_LAST_ERROR.
  if nargin ~= 2 || nargout > 1 || ~ischar(device) || ~isrow(device) || ~ischar(attribute) || ~isrow(attribute)
    check_count(nargin, 2, 2);
    check_outputs(nargout, 1);
    device = name_arg(device, 'the device name');
    attribute = name_arg(attribute, 'the attribute name');
  end
  try
    polled = velmora_engine('is_attribute_polled', device, attribute);
  catch err
    raise(err);
  end
end
