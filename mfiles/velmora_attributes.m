function [names, varargout] = velmora_attributes(device, varargin)
  %VELMORA_ATTRIBUTES  Attribute names of a Tango device.
  %   NAMES = VELMORA_ATTRIBUTES(DEV) gives the names of the attributes of device DEV as a 1-by-n
  %   cell of char rows, as the device answers now.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> names = velmora_attributes('sys/tg_test/1');
  %     >> disp(names{1})
  %     ampli
  %
  %
  %   See also VELMORA_READ, VELMORA_ATTRIBUTE_CONFIG, VELMORA_LAST_ERROR.
  if nargin ~= 1 || nargout > 1 || ~ischar(device) || ~isrow(device)
    check_count(nargin, 1, 1);
    check_outputs(nargout, 1);
    device = name_arg(device, 'the device name');
  end
  try
    names = velmora_engine('get_attribute_list', device);
  catch err
    raise(err);
  end
end
