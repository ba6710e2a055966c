function [us, varargout] = velmora_ping(device, varargin)
  %VELMORA_PING  Round trip to a Tango device.
  %   US = VELMORA_PING(DEV) asks device DEV to answer and gives the time it took, in microseconds.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> us = velmora_ping('sys/tg_test/1')
  %     us = ...
  %
  %
  %   See also VELMORA_STATUS, VELMORA_OPEN, VELMORA_LAST_ERROR.
  if nargin ~= 1 || nargout > 1 || ~ischar(device) || ~isrow(device)
    check_count(nargin, 1, 1);
    check_outputs(nargout, 1);
    device = name_arg(device, 'the device name');
  end
  try
    us = velmora_engine('ping', device);
  catch err
    raise(err);
  end
end
