function [text, varargout] = velmora_description(device, varargin)
  %VELMORA_DESCRIPTION  Description of a Tango device.
  %   TEXT = VELMORA_DESCRIPTION(DEV) gives the description of device DEV as a char row.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> disp(velmora_description('sys/tg_test/1'))
  %     A TANGO device
  %
  %
  %   See also VELMORA_INFO, VELMORA_STATUS, VELMORA_LAST_ERROR.
  if nargin ~= 1 || nargout > 1 || ~ischar(device) || ~isrow(device)
    check_count(nargin, 1, 1);
    check_outputs(nargout, 1);
    device = name_arg(device, 'the device name');
  end
  try
    text = velmora_engine('description', device);
  catch err
    raise(err);
  end
end
