function [ms, varargout] = velmora_timeout(device, varargin)
  %VELMORA_TIMEOUT  Time-out of the calls to a Tango device.
  %   MS = VELMORA_TIMEOUT(DEV) gives the time-out of the calls to device DEV in milliseconds.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> ms = velmora_timeout('sys/tg_test/1')
  %     ms = 3000
  %
  %
  %   See also VELMORA_SET_TIMEOUT, VELMORA_LAST_ERROR.
  if nargin ~= 1 || nargout > 1 || ~ischar(device) || ~isrow(device)
    check_count(nargin, 1, 1);
    check_outputs(nargout, 1);
    device = name_arg(device, 'the device name');
  end
  try
    ms = velmora_engine('get_timeout', device);
  catch err
    raise(err);
  end
end
